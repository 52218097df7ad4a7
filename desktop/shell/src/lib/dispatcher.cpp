/*
 * Routes a named request to the function that carries it out and sends the outcome back through
 * the request's responder. dispatch_command looks the name up in a constant table, then takes one
 * of two paths: sso_wait moves the request into a task on the shared runtime and returns at once,
 * while the other commands run to their end on the calling thread. Both paths turn an
 * ArgumentError into a rejection, so the helpers that fetch the app, window or dialogs can simply
 * throw when one is absent. Sign-in results are converted here, the other results by the shared
 * answer templates.
 */
#include "dispatcher.hpp"

#include <array>
#include <memory>
#include <utility>

#include "command_args.hpp"
#include "dispatcher_answers.hpp"
#include "file_bridge/commands.hpp"
#include "local_store/commands.hpp"
#include "qls/framework/async_runtime.hpp"
#include "qls/framework/json_args.hpp"
#include "sso_commands.h"

namespace qls::shell {
namespace {

struct NamedCommand {
  std::string_view name;
  Command command;
};

// Sorted by name length, then by name, so a lookup compares only names of the
// right length.
constexpr std::array commands_by_length = {
    NamedCommand{"sso_wait", Command::sso_wait},
    NamedCommand{"sso_cancel", Command::sso_cancel},
    NamedCommand{"sso_prepare", Command::sso_prepare},
    NamedCommand{"set_active_user", Command::set_active_user},
    NamedCommand{"save_export_file", Command::save_export_file},
    NamedCommand{"save_local_vault", Command::save_local_vault},
    NamedCommand{"export_vault_file", Command::export_vault_file},
    NamedCommand{"get_local_profile", Command::get_local_profile},
    NamedCommand{"import_vault_file", Command::import_vault_file},
    NamedCommand{"list_local_vaults", Command::list_local_vaults},
    NamedCommand{"delete_local_vault", Command::delete_local_vault},
    NamedCommand{"is_wsl_environment", Command::is_wsl_environment},
    NamedCommand{"save_local_profile", Command::save_local_profile},
    NamedCommand{"list_local_profiles", Command::list_local_profiles},
    NamedCommand{"delete_local_profile", Command::delete_local_profile},
    NamedCommand{"get_local_vault_blob", Command::get_local_vault_blob},
    NamedCommand{"get_local_storage_dir", Command::get_local_storage_dir},
    NamedCommand{"save_local_vault_blob", Command::save_local_vault_blob},
    NamedCommand{"set_local_storage_dir", Command::set_local_storage_dir},
    NamedCommand{"get_local_vault_detail", Command::get_local_vault_detail},
    NamedCommand{"pick_local_storage_dir", Command::pick_local_storage_dir},
    NamedCommand{"reset_local_storage_dir", Command::reset_local_storage_dir},
    NamedCommand{"update_local_vault_meta", Command::update_local_vault_meta},
    NamedCommand{"get_local_storage_summary", Command::get_local_storage_summary},
    NamedCommand{"verify_local_vault_integrity", Command::verify_local_vault_integrity},
    NamedCommand{"apply_local_password_rotation", Command::apply_local_password_rotation},
};

// Checks lengths only, not the alphabetical order within one length. Length is what the lookup
// depends on: a short name placed after a longer one would never be found, because match_command
// stops at the first longer entry.
constexpr bool sorted_by_length() {
  for (std::size_t index = 1; index < commands_by_length.size(); ++index) {
    if (commands_by_length[index - 1].name.size() > commands_by_length[index].name.size()) return false;
  }
  return true;
}
// Adding a command means adding its table entry and raising this count. The build stops if either
// the count or the length order is off, but a wrong name or a repeated enumerator passes.
static_assert(commands_by_length.size() == 26 && sorted_by_length());

AnswerJson answer_json(const sso::SsoPrepareResult& result) {
  return {{"url", result.url}, {"port", result.port}, {"opened", result.opened}};
}

AnswerJson answer_json(const sso::SsoWaitResult& result) {
  // The shell:: prefix is needed because the answer_json overloads in this unnamed namespace hide
  // the header's overloads from a plain call.
  return {{"code", shell::answer_json(result.code)},
          {"error", shell::answer_json(result.error)},
          {"cancelled", result.cancelled}};
}

// The sign-in bodies answer a result or a whole sentence.
template <class T>
void answer_sign_in(fw::Responder& responder, const std::variant<T, std::string>& outcome) {
  // The alternative held decides the answer: a string is the error sentence and is rejected as it
  // stands, and a T is converted and resolved. T itself must not be std::string, or picking by
  // type would not compile.
  if (const auto* sentence = std::get_if<std::string>(&outcome)) {
    responder.reject(*sentence);
  } else {
    responder.resolve(answer_json(std::get<T>(outcome)));
  }
}

// The opener is built on the first call and lives until the program ends, so the returned
// reference stays valid for all callers.
sso::UrlOpener& system_browser() {
  static sso::SystemUrlOpener opener;
  return opener;
}

// `sso_wait` runs as a task; its wait goes to the blocking pool.
void start_sign_in_wait(fw::InvokeRequest& request) {
  // The caller's request is moved from here and must not be used afterwards. Shared ownership
  // keeps the request and its responder alive until the task has answered, and lets the closure be
  // copied.
  auto task = std::make_shared<fw::InvokeRequest>(std::move(request));
  fw::AsyncRuntime::shared().spawn([task] {
    try {
      // The arguments are read inside the task's own try block, since dispatch_command has already
      // returned and its handlers can no longer catch a bad port.
      const fw::ArgumentReader arguments(task->command, task->arguments());
      const auto port = arguments.port("port");
      // Passed to sso_wait so that the sign-in code can hand over its blocking job without knowing
      // the runtime.
      auto run_blocking = [](std::function<sso::SsoWaitOutcome()> job) {
        return fw::AsyncRuntime::shared().run_blocking(std::move(job));
      };
      answer_sign_in(task->responder, sso::sso_wait(port, run_blocking));
    } catch (const fw::ArgumentError& error) {
      task->responder.reject(error.what());
    }
  });
}

// Throws when the request carries no app, which dispatch_command answers as an argument error. The
// reference points at what the request holds, so it must not outlive the request.
const fw::AppHandle& app_of(const fw::InvokeRequest& request) {
  if (!request.app) throw fw::ArgumentError(request.command, "app", "no application handle came with the request");
  return *request.app;
}

const fw::WindowRef& window_of(const fw::InvokeRequest& request) {
  if (!request.window) throw fw::ArgumentError(request.command, "window", "no window came with the request");
  return *request.window;
}

// Checks the app itself, because the dialogs are reached through it.
fw::Dialogs& dialogs_of(const fw::InvokeRequest& request) {
  if (!request.app) throw fw::ArgumentError(request.command, "app", "no application handle came with the request");
  return request.app->dialogs();
}

// Reads the arguments in table order, calls the body and answers.
void run_on_this_thread(Command command, fw::InvokeRequest& request) {
  namespace ls = local_store;
  namespace fb = file_bridge;
  auto& responder = request.responder;
  const fw::ArgumentReader args(request.command, request.arguments());

  // There is no default case, so a compiler can warn when a new enumerator has no branch. Each
  // branch that runs a body must answer exactly once, and none may answer before code that can
  // still throw, or the handlers in dispatch_command would answer again.
  switch (command) {
    case Command::sso_prepare: {
      const auto start_url = args.text("startUrl");
      return answer_sign_in(responder, sso::sso_prepare(start_url, system_browser()));
    }
    case Command::sso_cancel:
      sso::sso_cancel(args.port("port"));
      return responder.resolve(nullptr);
    case Command::set_active_user: {
      // The app is fetched before the arguments are read. If both are missing, the page is told
      // about the app.
      const auto& app = app_of(request);
      const auto username = args.text("username");
      return answer(responder, ls::set_active_user(app, username));
    }
    case Command::get_local_profile:
      return answer(responder, ls::get_local_profile(app_of(request)));
    case Command::save_local_profile: {
      const auto& app = app_of(request);
      // The reader function given to args.with turns the JSON value into the record, so the body
      // receives a typed profile.
      const auto profile = args.with("profile", read_local_profile);
      return answer(responder, ls::save_local_profile(app, profile));
    }
    case Command::list_local_profiles:
      return answer(responder, ls::list_local_profiles(app_of(request)));
    case Command::delete_local_profile:
      return answer(responder, ls::delete_local_profile(app_of(request)));
    case Command::apply_local_password_rotation: {
      const auto& app = app_of(request);
      const auto new_profile = args.with("newProfile", read_local_profile);
      const auto updated_vaults = args.with("updatedVaults", read_rotated_vault_entries);
      return answer(responder, ls::apply_local_password_rotation(app, new_profile, updated_vaults));
    }
    case Command::list_local_vaults: {
      auto listed = ls::list_local_vaults(app_of(request));
      // This result does not go through answer: on success the body has already produced JSON
      // text, which is moved out and sent as it is instead of being built into a JSON value again.
      if (const auto* failure = std::get_if<fw::Failure>(&listed)) return responder.reject(failure->message);
      return responder.resolve_text(std::move(std::get<ls::JsonAnswerText>(listed).text));
    }
    case Command::save_local_vault: {
      const auto& app = app_of(request);
      // Separate statements fix the order of reading, which C++ leaves open for the arguments of
      // one call. With titleEncrypted and wrappedDek both missing, titleEncrypted is the one
      // reported.
      const auto title_encrypted = args.text("titleEncrypted");
      const auto eph_classical_public = args.text("ephClassicalPublic");
      const auto eph_pq_ciphertext = args.text("ephPqCiphertext");
      const auto wrapped_dek = args.text("wrappedDek");
      return answer(responder,
                    ls::save_local_vault(app, title_encrypted, eph_classical_public, eph_pq_ciphertext, wrapped_dek));
    }
    case Command::get_local_vault_detail: {
      const auto& app = app_of(request);
      const auto id = args.text("id");
      return answer(responder, ls::get_local_vault_detail(app, id));
    }
    case Command::update_local_vault_meta: {
      const auto& app = app_of(request);
      const auto id = args.text("id");
      const auto update = read_vault_meta_update(args);
      return answer(responder, ls::update_local_vault_meta(app, id, update));
    }
    case Command::delete_local_vault: {
      const auto& app = app_of(request);
      const auto id = args.text("id");
      return answer(responder, ls::delete_local_vault(app, id));
    }
    case Command::get_local_vault_blob: {
      const auto& app = app_of(request);
      const auto id = args.text("id");
      return answer(responder, ls::get_local_vault_blob(app, id));
    }
    case Command::save_local_vault_blob: {
      const auto& app = app_of(request);
      const auto id = args.text("id");
      const auto blob = args.byte_array("blob");
      return answer(responder, ls::save_local_vault_blob(app, id, blob));
    }
    case Command::verify_local_vault_integrity: {
      const auto& app = app_of(request);
      const auto id = args.text("id");
      return answer(responder, ls::verify_local_vault_integrity(app, id));
    }
    case Command::get_local_storage_summary:
      return answer(responder, ls::get_local_storage_summary(app_of(request)));
    case Command::get_local_storage_dir:
      return answer(responder, ls::get_local_storage_dir(app_of(request)));
    case Command::set_local_storage_dir: {
      const auto& app = app_of(request);
      const auto path = args.text("path");
      return answer(responder, ls::set_local_storage_dir(app, path));
    }
    case Command::reset_local_storage_dir:
      return answer(responder, ls::reset_local_storage_dir(app_of(request)));
    case Command::pick_local_storage_dir:
      // The window is passed as a plain pointer without window_of, so a request without a window
      // still reaches the body. save_export_file, in contrast, refuses such a request.
      return answer(responder, ls::pick_local_storage_dir(dialogs_of(request), request.window.get()));
    case Command::export_vault_file: {
      const auto& app = app_of(request);
      const auto id = args.text("id");
      const auto dest_path = args.text("destPath");
      return answer(responder, fb::export_vault_file(app, id, dest_path));
    }
    case Command::import_vault_file: {
      const auto& app = app_of(request);
      const auto src_path = args.text("srcPath");
      return answer(responder, fb::import_vault_file(app, src_path));
    }
    case Command::save_export_file: {
      const auto& window = window_of(request);
      // The body and headers go on unparsed, because this command takes raw bytes and its file
      // name travels in a header.
      return answer(responder, fb::save_export_file(window, dialogs_of(request), request.body, request.headers));
    }
    case Command::is_wsl_environment:
      return responder.resolve(false);
    case Command::sso_wait:
      break;  // runs as a task, never here
  }
}

}  // namespace

// Entries shorter than the name are skipped and the first longer one ends the scan. For the
// 12-letter "sso_canceled", the entries of 8, 10 and 11 letters are passed over and the 15-letter
// "set_active_user" stops the search with no match.
std::optional<Command> match_command(std::string_view name) {
  for (const auto& candidate : commands_by_length) {
    if (candidate.name.size() > name.size()) break;
    if (candidate.name.size() == name.size() && candidate.name == name) return candidate.command;
  }
  return std::nullopt;
}

bool dispatch_command(fw::InvokeRequest& request) {
  const auto command = match_command(request.command);
  // The responder is still untouched here, so the caller is free to answer an unknown name itself.
  if (!command) return false;
  // Branches off before the try block: the request is handed to the task, which answers it later,
  // so nothing here may touch the request after this call.
  if (*command == Command::sso_wait) {
    start_sign_in_wait(request);
    return true;
  }
  try {
    run_on_this_thread(*command, request);
  } catch (const fw::ArgumentError& error) {
    // An argument error is sent with its own text, while other exceptions get the command name in
    // front, as in "get_local_vault_blob failed: ...".
    request.responder.reject(error.what());
  } catch (const std::exception& error) {
    // A body that throws still answers once, and the shell keeps running.
    request.responder.reject(request.command + " failed: " + error.what());
  }
  return true;
}

}  // namespace qls::shell
