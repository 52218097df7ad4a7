#pragma once

#include <nlohmann/json.hpp>

#include "sso_commands.h"

namespace qls::sso {

// The answers as the page reads them: {url, port, opened} and {code, error, cancelled}.
void to_json(nlohmann::json& json, const SsoPrepareResult& result);
void to_json(nlohmann::json& json, const SsoWaitResult& result);

}  // namespace qls::sso
