#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "qls/framework/responder.hpp"

namespace qls::fw {

using Bytes = std::vector<std::uint8_t>;

// The body of a command request: a parsed JSON argument object, or raw bytes
// (any request whose content type is not JSON).
using RequestBody = std::variant<nlohmann::json, Bytes>;

// Request headers with lower-case names.
using Headers = std::map<std::string, std::string>;

class AppHandle;
class WindowRef;

// One command as the page sent it, with everything needed to answer it.
struct InvokeRequest {
  std::string command;
  RequestBody body;
  Headers headers;
  std::shared_ptr<WindowRef> window;
  std::shared_ptr<AppHandle> app;
  Responder responder;

  // The argument object; an empty object when the body is raw bytes.
  const nlohmann::json& arguments() const;
};

// The one command handler of an application. Returns false, without touching
// the responder, for a command it does not know.
using CommandHandler = std::function<bool(InvokeRequest&)>;

// The framework's answer to a command nobody handles.
std::string command_not_found_message(std::string_view command);

}  // namespace qls::fw
