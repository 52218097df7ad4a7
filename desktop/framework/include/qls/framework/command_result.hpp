#pragma once

#include <string>
#include <variant>

namespace qls::fw {

// A command body's failure: the text the page's call rejects with.
struct Failure {
  std::string message;
};

// What a command body gives back: its result or its failure.
template <class T>
using CommandResult = std::variant<T, Failure>;

// The result of a body that answers null on success.
using Done = std::monostate;

}  // namespace qls::fw
