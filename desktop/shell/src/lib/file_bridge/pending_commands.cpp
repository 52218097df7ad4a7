// Bodies of commands whose file code has not landed yet: each answers a
// failure naming the command. Remove a body here when its real one is added.
#include "file_bridge/commands.hpp"

namespace qls::file_bridge {
namespace {
fw::Failure not_available(const char* command) { return {std::string(command) + " is not available yet"}; }
}  // namespace

CommandResult<Done> export_vault_file(const fw::AppHandle&, const std::string&, const std::string&) {
  return not_available("export_vault_file");
}
CommandResult<std::string> import_vault_file(const fw::AppHandle&, const std::string&) {
  return not_available("import_vault_file");
}
CommandResult<std::optional<std::string>> save_export_file(const fw::WindowRef&, fw::Dialogs&,
                                                           const fw::RequestBody&, const fw::Headers&) {
  return not_available("save_export_file");
}

}  // namespace qls::file_bridge
