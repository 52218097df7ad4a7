#pragma once
// Writes JSON text directly, for answers too long to build as a JSON tree on every request
// (the vault list). Values are valid UTF-8 already: they were read from JSON request bodies.
#include <string>
#include <string_view>

void append_json_string(std::string &out, std::string_view text);
