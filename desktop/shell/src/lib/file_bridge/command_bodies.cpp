// The file commands as the dispatcher calls them.
#include <variant>

#include "file_bridge/commands.hpp"
#include "file_bridge/export_name.hpp"
#include "file_bridge/export_writer.hpp"
#include "file_bridge/vault_file.hpp"
#include "local_store/command_folders.hpp"
#include "local_store/unicode_text.hpp"

namespace qls::file_bridge {

// Calls the overload of the same name that takes the store's folders in place of the app, then
// converts its result to the form the dispatcher answers.
CommandResult<Done> export_vault_file(const fw::AppHandle& app, const std::string& id, const std::string& dest_path) {
  return local_store::to_command_result(export_vault_file(local_store::folders_of(app), id, dest_path));
}

CommandResult<std::string> import_vault_file(const fw::AppHandle& app, const std::string& src_path) {
  return local_store::to_command_result(import_vault_file(local_store::folders_of(app), src_path));
}

CommandResult<std::optional<std::string>> save_export_file(const fw::WindowRef& window, fw::Dialogs& dialogs,
                                                           const fw::RequestBody& body,
                                                           const fw::Headers& headers) {
  const auto* bytes = std::get_if<fw::Bytes>(&body);
  // Checked before the dialog opens, so the user is not asked for a place when there is nothing
  // that can be written.
  if (!bytes) return fw::Failure{"export payload must be raw bytes"};

  const auto header = headers.find("x-file-name");
  const auto name = suggested_export_name(header == headers.end() ? std::nullopt : std::optional(header->second));
  const auto chosen = dialogs.save_file(&window, name, export_filter_for(name));
  // Cancelling counts as success with an empty value, which reaches the page as null and not as an
  // error.
  if (!chosen) return std::optional<std::string>{};

  // A view of the request's own bytes, not a copy; the request must stay alive until the write is
  // done.
  const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (auto failure = write_export_file(*chosen, content)) return fw::Failure{*failure};
  // The path is returned as text for JSON, so a path that is not valid UTF-8 may differ from the
  // real one.
  return std::optional(local_store::to_utf8_lossy(chosen->string()));
}

}  // namespace qls::file_bridge
