/*
 * Writes the two sign-in answers as JSON objects. An absent code or error becomes null instead of
 * being left out, so the page finds the same keys each time.
 */
#include "sso_json.h"

namespace qls::sso {
namespace {

nlohmann::json optional_text(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

void to_json(nlohmann::json& json, const SsoPrepareResult& result) {
  json = {{"url", result.url}, {"port", result.port}, {"opened", result.opened}};
}

void to_json(nlohmann::json& json, const SsoWaitResult& result) {
  json = {{"code", optional_text(result.code)},
          {"error", optional_text(result.error)},
          {"cancelled", result.cancelled}};
}

}  // namespace qls::sso
