/*
 * Carries out the steps of a browser sign-in. sso_prepare opens a listener and files it in the
 * registry, sso_wait takes it out again by the port that sso_prepare returned and passes the wait
 * to the runner, and sso_cancel can step in at either stage.
 */
#include "sso_commands.h"

#include <exception>
#include <memory>

#include "start_address.h"

namespace qls::sso {

SsoPrepareOutcome sso_prepare(std::string_view start_url, UrlOpener& opener,
                              SignInListenerRegistry& registry) {
  if (auto problem = start_address_problem(start_url)) return *std::move(problem);

  auto opened_listener = TcpListener::open_loopback();
  if (auto* failure = std::get_if<std::string>(&opened_listener)) return *failure;
  auto& listener = std::get<TcpListener>(opened_listener);

  SsoPrepareResult result;
  result.port = listener.port();
  result.url = sign_in_address(start_url, result.port);
  // Filed before the browser opens, so the port is already known to the registry when the browser
  // comes back. The listener is moved away here, which is why its port is read earlier.
  registry.add_pending(result.port, std::move(listener));
  // A browser that did not open is no error: the result still carries the address and the port.
  result.opened = opener.open(result.url);
  return result;
}

SsoWaitOutcome sso_wait(std::uint16_t port, const BlockingRunner& run_blocking,
                        SignInListenerRegistry& registry, WaitClock& clock,
                        const WaitLimits& limits) {
  auto taken = registry.take_pending_listener(port);
  if (!taken) return std::string("that sign-in is not waiting for a browser");

  // Shared so that the listener closes even if the runner drops the job.
  auto sign_in = std::make_shared<PendingSignIn>(std::move(*taken));
  SsoWaitOutcome outcome;
  try {
    // The clock is captured by reference and must outlive the job; the limits are copied.
    outcome = run_blocking([sign_in, &clock, limits]() -> SsoWaitOutcome {
      return wait_for_sign_in(std::move(sign_in->listener), *sign_in->cancelled, clock, limits);
    });
  } catch (const std::exception& failure) {
    outcome = std::string("the sign-in listener stopped: ") + failure.what();
  } catch (...) {
    outcome = std::string("the sign-in listener stopped: the wait ended without a result");
  }
  // Reached after an exception too, since both handlers only set the outcome; otherwise the port
  // would stay listed as waiting.
  registry.forget_waiting_listener(port);
  return outcome;
}

void sso_cancel(std::uint16_t port, SignInListenerRegistry& registry) { registry.cancel(port); }

}  // namespace qls::sso
