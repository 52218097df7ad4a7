#pragma once

#include <optional>
#include <string>

#include "qls/framework/app_handle.hpp"
#include "qls/framework/command.hpp"
#include "qls/framework/command_result.hpp"

// Bodies of the file commands, called by `dispatch_command`.
namespace qls::file_bridge {

using fw::CommandResult;
using fw::Done;

CommandResult<Done> export_vault_file(const fw::AppHandle& app, const std::string& id, const std::string& dest_path);
CommandResult<std::string> import_vault_file(const fw::AppHandle& app, const std::string& src_path);

// Shows the save dialog modally to `window` and writes the request body where
// the user chose. The body and headers arrive as the page sent them (raw bytes
// and `x-file-name`, or a JSON body the command refuses). Nothing when cancelled.
CommandResult<std::optional<std::string>> save_export_file(const fw::WindowRef& window, fw::Dialogs& dialogs,
                                                           const fw::RequestBody& body,
                                                           const fw::Headers& headers);

}  // namespace qls::file_bridge
