/*
 * Collects the conversions from command results to JSON and the one function that sends them.
 * answer inspects a body's outcome, rejects with the failure's message or converts the value
 * through overload resolution and resolves with it. The optional and vector templates call
 * answer_json again for what they hold, so they work for a type that has an overload declared
 * above them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "local_store/command_types.hpp"
#include "qls/framework/command_result.hpp"
#include "qls/framework/responder.hpp"

// The JSON form of every command result: records as objects with their
// snake_case fields in order, nothing as null, bytes as arrays of numbers.
namespace qls::shell {

using AnswerJson = nlohmann::ordered_json;

inline AnswerJson answer_json(fw::Done) { return nullptr; }
// A string literal would choose this overload, since pointer to bool beats the conversion to
// std::string. Pass text as std::string.
inline AnswerJson answer_json(bool value) { return value; }
inline AnswerJson answer_json(std::uint16_t value) { return value; }
inline AnswerJson answer_json(const std::string& value) { return value; }
// Preferred over the vector template, which would need an overload for a single byte. The bytes 1
// and 255 become [1,255].
inline AnswerJson answer_json(const std::vector<std::uint8_t>& bytes) { return bytes; }
AnswerJson answer_json(const local_store::Argon2Params& params);
AnswerJson answer_json(const local_store::LocalProfile& profile);
AnswerJson answer_json(const local_store::LocalVaultMeta& meta);
AnswerJson answer_json(const local_store::LocalStorageDir& dir);
AnswerJson answer_json(const local_store::VaultStorageUsage& usage);
AnswerJson answer_json(const local_store::StorageSummary& summary);
AnswerJson answer_json(local_store::IntegrityStatus status);

template <class T>
AnswerJson answer_json(const std::optional<T>& value) {
  return value ? answer_json(*value) : AnswerJson(nullptr);
}

template <class T>
AnswerJson answer_json(const std::vector<T>& values) {
  // Starts as an explicit array so that an empty list is sent as [] and not as null.
  auto list = AnswerJson::array();
  for (const auto& value : values) list.push_back(answer_json(value));
  return list;
}

// Answers the page with a body's outcome.
template <class T>
void answer(fw::Responder& responder, const fw::CommandResult<T>& outcome) {
  if (const auto* failure = std::get_if<fw::Failure>(&outcome)) {
    responder.reject(failure->message);
  } else {
    responder.resolve(answer_json(std::get<T>(outcome)));
  }
}

}  // namespace qls::shell
