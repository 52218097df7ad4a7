#include "qls/framework/command.hpp"

namespace qls::fw {

const nlohmann::json& InvokeRequest::arguments() const {
  static const nlohmann::json empty_object = nlohmann::json::object();
  const auto* json = std::get_if<nlohmann::json>(&body);
  return json ? *json : empty_object;
}

std::string command_not_found_message(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

}  // namespace qls::fw
