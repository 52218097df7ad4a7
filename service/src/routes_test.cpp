// Test-mode endpoints (/__test/...), registered only with --test-mode on a loopback host.
#include "json_fields.h"
#include "routes.h"
#include "settings.h"
#include "test_hooks.h"

namespace {

// Lets a test client plant fault rules, read and clear the journal, and move the service clock.
// Each handler calls require_loopback_peer before anything else, and a caller from another host
// gets a plain 404. Rules and journal live in the TestHooks object and the time in ctx.clock, so a
// change made here stays in force for later requests until it is used up, cleared or reset.
void require_loopback_peer(const ApiRequest &req) {
  if (!is_loopback_host(req.http.remote_addr)) throw not_found("Not found");
}

}  // namespace

void register_test_routes(Router &router, ServiceContext &ctx) {
  // The pointer must be set before this runs. Handlers keep a reference to the object itself, so
  // it has to outlive the router and must not be replaced.
  TestHooks &hooks = *ctx.test_hooks;

  router.add("POST", "/__test/faults", BodyKind::json, [&hooks](ApiRequest &req, auto &res) {
    require_loopback_peer(req);
    Json body = req.json();
    JsonFields fields(body, {"method", "path", "status", "error", "code", "phase", "delay_ms",
                             "patch", "times"});
    FaultRule rule;
    rule.method = fields.optional_string("method", 16).value_or("*");
    rule.path = fields.string("path", 2048);
    // Zero stands for no status given; it cannot clash with a real value because only 400 to 599
    // are accepted.
    rule.status = int(fields.optional_integer("status", 400, 599).value_or(0));
    rule.error = fields.optional_string("error").value_or("");
    rule.code = fields.optional_string("code", 64).value_or("");
    std::string phase = fields.optional_string("phase", 16).value_or("before");
    if (phase != "before" && phase != "after") throw bad_request("phase is \"before\" or \"after\"");
    rule.after_handling = phase == "after";
    rule.delay_ms = fields.optional_integer("delay_ms", 0, 600000).value_or(0);
    // Left untouched when absent, so that is_object below can tell a missing patch from an empty
    // one.
    if (fields.has("patch")) rule.patch = fields.object("patch");
    rule.times = int(fields.optional_integer("times", -1, 1000000).value_or(1));
    // The range from -1 to 1000000 lets 0 through, so it is refused separately. A missing value
    // means once.
    if (rule.times == 0) throw bad_request("times is at least 1, or -1 for until cleared");
    // A rule must do something: a body with only a path, or with a delay_ms of 0, ends here.
    if (!rule.status && !rule.delay_ms && !rule.patch.is_object())
      throw bad_request("A rule needs a status, a delay_ms or a patch");
    send_json(res, 201, {{"id", hooks.add_rule(rule)}});
  });

  router.add("GET", "/__test/faults", BodyKind::none, [&hooks](ApiRequest &req, auto &res) {
    require_loopback_peer(req);
    send_json(res, 200, hooks.rules());
  });

  router.add("DELETE", "/__test/faults", BodyKind::json, [&hooks](ApiRequest &req, auto &res) {
    require_loopback_peer(req);
    hooks.clear_rules();
    send_no_content(res);
  });

  router.add("GET", "/__test/journal", BodyKind::none, [&hooks](ApiRequest &req, auto &res) {
    require_loopback_peer(req);
    int64_t after = 0;
    if (auto since = req.query_value("after")) {
      try {
        // Text such as "abc" and numbers too large for 64 bits both throw, and both become a 400
        // instead of a server error.
        after = std::stoll(*since);
      } catch (const std::exception &) {
        throw bad_request("after must be a sequence number");
      }
    }
    send_json(res, 200, hooks.journal(after));
  });

  router.add("DELETE", "/__test/journal", BodyKind::json, [&hooks](ApiRequest &req, auto &res) {
    require_loopback_peer(req);
    hooks.clear_journal();
    send_no_content(res);
  });

  router.add("GET", "/__test/clock", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    require_loopback_peer(req);
    send_json(res, 200, {{"now", ctx.now_text()}});
  });

  router.add("POST", "/__test/clock", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    require_loopback_peer(req);
    Json body = req.json();
    JsonFields fields(body, {"advance_seconds"});
    // Forward only, by at most ten years of 365 days, which is 315360000 seconds for each call;
    // the DELETE route undoes the shift.
    ctx.clock.advance(std::chrono::seconds(fields.integer("advance_seconds", 0, 10ll * 365 * 86400)));
    send_json(res, 200, {{"now", ctx.now_text()}});
  });

  router.add("DELETE", "/__test/clock", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    require_loopback_peer(req);
    ctx.clock.reset();
    send_json(res, 200, {{"now", ctx.now_text()}});
  });
}
