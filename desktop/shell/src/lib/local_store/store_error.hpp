#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// The local store's one error family. Its text is what the page receives.
namespace qls::local_store {

class StoreError {
 public:
  enum class Kind {
    io,                // "IO error: "
    json,              // "JSON error: "
    not_found,         // "Not found: "
    invalid_username,  // "Invalid username: "
    committed,         // "Committed: " — a password rotation took effect although its last step failed
  };

  StoreError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  static StoreError io(std::string detail) { return {Kind::io, std::move(detail)}; }
  static StoreError json(std::string detail) { return {Kind::json, std::move(detail)}; }
  static StoreError not_found(std::string detail) { return {Kind::not_found, std::move(detail)}; }
  static StoreError invalid_username(std::string name) { return {Kind::invalid_username, std::move(name)}; }
  static StoreError committed(std::string detail) { return {Kind::committed, std::move(detail)}; }
  // A failed system call: what was attempted, the path and the system's description of `error_number`.
  static StoreError system(std::string_view action, const std::filesystem::path& path, int error_number);

  Kind kind() const { return kind_; }
  const std::string& detail() const { return detail_; }
  // The errno of a failed system call, or 0.
  int error_number() const { return error_number_; }
  std::string text() const;

 private:
  Kind kind_;
  std::string detail_;
  int error_number_ = 0;
};

// A value or the store error that prevented it.
template <class T>
class [[nodiscard]] StoreResult {
 public:
  StoreResult(T value) : outcome_(std::move(value)) {}
  StoreResult(StoreError error) : outcome_(std::move(error)) {}

  explicit operator bool() const { return outcome_.index() == 0; }
  T& value() & { return std::get<0>(outcome_); }
  const T& value() const& { return std::get<0>(outcome_); }
  T&& value() && { return std::get<0>(std::move(outcome_)); }
  const StoreError& error() const { return std::get<1>(outcome_); }

 private:
  std::variant<T, StoreError> outcome_;
};

// The outcome of a step that gives nothing back.
using StoreStatus = StoreResult<std::monostate>;
inline StoreStatus done() { return std::monostate{}; }

}  // namespace qls::local_store
