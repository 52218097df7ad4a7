#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "sign_in_registry.h"
#include "sign_in_wait.h"
#include "url_opener.h"

namespace qls::sso {

// Answer of `sso_prepare`.
struct SsoPrepareResult {
  std::string url;
  std::uint16_t port = 0;
  bool opened = false;
};

using SsoPrepareOutcome = std::variant<SsoPrepareResult, std::string>;
using SsoWaitOutcome = std::variant<SsoWaitResult, std::string>;

// Runs a blocking job away from the task's thread and gives back its outcome;
// throws when the job could not run to its end.
using BlockingRunner = std::function<SsoWaitOutcome(std::function<SsoWaitOutcome()>)>;

// Opens a loopback listener for one sign-in and the provider's start address
// in the browser. Errors are whole sentences for the page.
SsoPrepareOutcome sso_prepare(std::string_view start_url, UrlOpener& opener,
                              SignInListenerRegistry& registry = sign_in_listener_registry());

// Waits for the browser's return to a prepared sign-in, the wait itself
// handed to `run_blocking`.
SsoWaitOutcome sso_wait(std::uint16_t port, const BlockingRunner& run_blocking,
                        SignInListenerRegistry& registry = sign_in_listener_registry(),
                        WaitClock& clock = system_wait_clock(), const WaitLimits& limits = {});

// Abandons a sign-in, prepared or waiting; any port is accepted.
void sso_cancel(std::uint16_t port, SignInListenerRegistry& registry = sign_in_listener_registry());

}  // namespace qls::sso
