// qls-command: runs one shell command through `dispatch_command` outside the
// window, for tests and support. Usage:
//   qls-command [--config-dir DIR] [--data-dir DIR] [--body-file FILE] [--header NAME=VALUE]... COMMAND [JSON]
// JSON is the argument object (default {}; "-" reads it from standard input);
// --body-file sends that file's bytes as a raw body instead. The answer's JSON
// goes to standard output; the exit status is 0 for success, 1 for a failure
// answer and 2 for a command that is not known or a usage error. Dialogs ask
// on the terminal.
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "dispatcher.hpp"
#include "qls/framework/app_handle.hpp"
#include "qls/framework/command.hpp"
#include "qls/framework/json_args.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qls;

constexpr const char* identifier = "com.quorrelstead.desktop";

// Dialogs as terminal prompts: a path typed on standard input, or an empty line to cancel.
class TerminalDialogs final : public fw::Dialogs {
 public:
  std::optional<fs::path> save_file(const fw::WindowRef*, const std::string& suggested_name,
                                    const std::optional<fw::FileFilter>& filter) override {
    std::cerr << "Save as (suggested \"" << suggested_name << "\"" << (filter ? ", *." + filter->pattern : "")
              << "; empty line cancels): ";
    return read_path();
  }
  std::optional<fs::path> pick_folder(const fw::WindowRef*) override {
    std::cerr << "Folder (empty line cancels): ";
    return read_path();
  }

 private:
  static std::optional<fs::path> read_path() {
    std::string line;
    if (!std::getline(std::cin, line) || line.empty()) return std::nullopt;
    return fs::path(line);
  }
};

class ToolWindow final : public fw::WindowRef {
 public:
  const std::string& label() const override { return label_; }

 private:
  std::string label_ = "main";
};

class ToolApp final : public fw::AppHandle {
 public:
  explicit ToolApp(fw::AppPaths paths) : paths_(std::move(paths)) {}
  const std::string& identifier() const override { return identifier_; }
  const fw::AppPaths& paths() const override { return paths_; }
  fw::Dialogs& dialogs() override { return dialogs_; }

 private:
  std::string identifier_ = ::identifier;
  fw::AppPaths paths_;
  TerminalDialogs dialogs_;
};

int usage(const std::string& problem) {
  std::cerr << "qls-command: " << problem << "\n"
            << "usage: qls-command [--config-dir DIR] [--data-dir DIR] [--body-file FILE] [--header NAME=VALUE]..."
               " COMMAND [JSON|-]\n";
  return 2;
}

std::optional<std::string> read_all(std::istream& in) {
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
}

}  // namespace

int main(int argc, char** argv) {
  auto paths = fw::resolve_app_paths(identifier);
  std::optional<fs::path> body_file;
  fw::Headers headers;
  int index = 1;
  for (; index < argc; ++index) {
    const std::string option = argv[index];
    if (option.rfind("--", 0) != 0) break;
    if (index + 1 >= argc) return usage(option + " needs a value");
    const std::string value = argv[++index];
    if (option == "--config-dir") {
      paths.config_dir = value;
    } else if (option == "--data-dir") {
      paths.data_dir = paths.local_data_dir = value;
    } else if (option == "--body-file") {
      body_file = value;
    } else if (option == "--header") {
      const auto equals = value.find('=');
      if (equals == std::string::npos) return usage("a header is NAME=VALUE");
      std::string name = value.substr(0, equals);
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      headers[name] = value.substr(equals + 1);
    } else {
      return usage("unknown option " + option);
    }
  }
  if (index >= argc) return usage("no command given");
  const std::string command = argv[index++];
  if (index + 1 < argc) return usage("too many arguments");
  if (command == "sso_wait") return usage("sso_wait answers later; run it in the window");

  fw::InvokeRequest request;
  request.command = command;
  request.headers = std::move(headers);
  if (body_file) {
    std::ifstream file(*body_file, std::ios::binary);
    const auto bytes = file ? read_all(file) : std::nullopt;
    if (!bytes) return usage("cannot read " + body_file->string());
    request.body = fw::Bytes(bytes->begin(), bytes->end());
  } else {
    std::string text = index < argc ? argv[index] : "{}";
    if (text == "-") {
      const auto input = read_all(std::cin);
      if (!input) return usage("cannot read standard input");
      text = *input;
    }
    try {
      request.body = fw::parse_strict_json(text);
    } catch (const std::exception& error) {
      return usage(std::string("the arguments are not JSON: ") + error.what());
    }
  }
  request.window = std::make_shared<ToolWindow>();
  request.app = std::make_shared<ToolApp>(paths);

  std::optional<fw::Answer> answer;
  request.responder = fw::Responder([&answer](fw::Answer given) { answer = std::move(given); });
  if (!shell::dispatch_command(request)) {
    std::cerr << fw::command_not_found_message(command) << "\n";
    return 2;
  }
  std::cout << answer->json_text << "\n";
  return answer->ok ? 0 : 1;
}
