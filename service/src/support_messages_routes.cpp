/*
 * Serves the user's side of support messaging over HTTP, plus two support-side routes for test
 * mode. User handlers authenticate first, check the fields of any body they take, then call the
 * store inside a database read or write and turn an empty answer into a 404. Texts and key
 * envelopes are checked for form and size here and stay sealed throughout. The public key route is
 * the exception: it needs no account and answers from settings.
 */
#include "support_messages_routes.h"

#include <set>

#include "crypto.h"
#include "json_fields.h"
#include "support_threads_store.h"

namespace {

// Bytes a sealed value carries beyond its plaintext: 28. Each size limit below adds them to the
// plaintext limit.
constexpr size_t kSealOverhead = 12 + 16;
// 160 characters of up to four UTF-8 bytes each, and 8000 for bodies.
constexpr size_t kSubjectMaxBytes = 160 * 4 + kSealOverhead;
// 8000 * 4 + 28 = 32028 bytes. Thread bodies, user replies and test-mode support replies share
// this limit.
constexpr size_t kBodyMaxBytes = 8000 * 4 + kSealOverhead;
constexpr int64_t kListMax = 200;
const char *const kThreadNotFound = "This conversation was not found";

// Rebuilds the envelope from its three checked members rather than passing the client's object on.
// Equal lower and upper bounds pin each size: 32 + 28 = 60 for the wrapped key, 32 and 1088 for
// the other two.
Json checked_envelope(const JsonFields &fields, const char *key) {
  const Json &value = fields.object(key);
  JsonFields envelope(value, {"wrapped_dek", "eph_classical", "eph_pq"});
  return {{"wrapped_dek", envelope.base64("wrapped_dek", 32 + kSealOverhead, 32 + kSealOverhead)},
          {"eph_classical", envelope.base64("eph_classical", 32, 32)},
          {"eph_pq", envelope.base64("eph_pq", 1088, 1088)}};
}

// The lower bound is one more than the overhead, 29 bytes, so a sealed empty text is refused.
std::string sealed_text(const JsonFields &fields, const char *key, size_t max_bytes) {
  return fields.base64(key, kSealOverhead + 1, max_bytes);
}

void register_user_routes(Router &router, ServiceContext &ctx) {
  router.add("GET", "/api/public/admin-key", BodyKind::none, [&ctx](ApiRequest &, auto &res) {
    const Settings &s = ctx.settings;
    // Both public keys must be set. With just one, the answer is `configured: false` and neither
    // key is sent.
    bool configured = !s.support_classical_public_key.empty() && !s.support_pq_public_key.empty();
    Json answer = {{"configured", configured}};
    if (configured) {
      answer["classical_public_key"] = s.support_classical_public_key;
      answer["pq_public_key"] = s.support_pq_public_key;
    }
    send_json(res, 200, answer);
  });

  router.add("GET", "/api/messages", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    std::string state = req.query_value("state").value_or("all");
    if (state != "all" && state != "unread") throw bad_request("state is \"all\" or \"unread\"");
    int64_t limit = 50;
    // Without a `limit` parameter the default of 50 stands and none of these checks run.
    if (auto text = req.query_value("limit")) {
      try {
        size_t used = 0;
        limit = std::stoll(*text, &used);
        // `stoll` stops at the first character it can't use: "20x" gives 20 with `used` = 2
        // against a size of 3. The throw sends such text down the same path as empty or
        // overflowing numbers, which `stoll` itself rejects.
        if (used != text->size()) throw std::invalid_argument("limit");
      } catch (const std::exception &) {
        throw bad_request("limit must be a whole number");
      }
      // Kept outside the try block so that this message isn't replaced by the one for malformed
      // numbers.
      if (limit < 1 || limit > kListMax) throw bad_request("limit lies between 1 and 200");
    }
    Json list = ctx.db.read(
        [&](Connection &c) { return list_support_threads(c, account.id, state == "unread", limit); });
    send_json(res, 200, list);
  });

  router.add("POST", "/api/messages", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"subject", "body_md", "topic", "user_envelope", "admin_envelope"});
    static const std::set<std::string> topics = {"support", "sales", "feedback"};
    NewSupportThread thread;
    thread.id = new_uuid();
    thread.subject = sealed_text(fields, "subject", kSubjectMaxBytes);
    thread.body_md = sealed_text(fields, "body_md", kBodyMaxBytes);
    // The topic is plain text, unlike subject and body, so it can be compared with the fixed set.
    thread.topic = fields.string("topic", 16);
    if (!topics.count(thread.topic)) throw bad_request("topic is \"support\", \"sales\" or \"feedback\"");
    thread.user_envelope = checked_envelope(fields, "user_envelope");
    thread.admin_envelope = checked_envelope(fields, "admin_envelope");
    // One timestamp serves the thread and its first message, so `created_at` and `last_message_at`
    // start out equal.
    std::string now = ctx.now_text();
    // The opening body is stored as the thread's first message. The thread row goes in first,
    // because the message refers to it and `insert_support_message` updates its `last_message_at`.
    ctx.db.write([&](Transaction &tx) {
      insert_support_thread(tx, account.id, thread, now);
      insert_support_message(tx, thread.id, {new_uuid(), "user", "", thread.body_md, now});
    });
    send_json(res, 201, {{"id", thread.id}});
  });

  router.add("GET", "/api/messages/{tid}", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    // A write although the route is a GET: reading the detail also marks the thread's messages as
    // read.
    auto detail = ctx.db.write([&](Transaction &tx) { return read_support_thread(tx, account.id, req.param("tid")); });
    if (!detail) throw not_found(kThreadNotFound);
    send_json(res, 200, *detail);
  });

  router.add("POST", "/api/messages/{tid}/replies", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"body_md"});
    // Built before the transaction starts, so a malformed body is refused without opening a write.
    NewSupportMessage message{new_uuid(), "user", "", sealed_text(fields, "body_md", kBodyMaxBytes), ctx.now_text()};
    ctx.db.write([&](Transaction &tx) {
      const std::string &id = req.param("tid");
      // Ownership is tested before the reply state, so another account's thread answers 404 and
      // never the conflict that would reveal it exists. Both tests share the insert's transaction,
      // which keeps the thread from being hidden or closed between check and insert.
      if (!user_thread_exists(tx.connection, account.id, id)) throw not_found(kThreadNotFound);
      if (!thread_accepts_replies(tx.connection, id)) throw conflict("This conversation cannot be answered");
      insert_support_message(tx, id, message);
    });
    send_json(res, 201, message_json(message));
  });

  router.add("DELETE", "/api/messages/{tid}", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    // A second delete of the same thread changes no row and so ends in the 404 below.
    bool hidden = ctx.db.write([&](Transaction &tx) { return hide_support_thread(tx, account.id, req.param("tid")); });
    if (!hidden) throw not_found(kThreadNotFound);
    send_no_content(res);
  });
}

// Test mode: the support side reads a thread and answers it as a support client would, with a
// body it sealed under the thread key it opened from the support envelope.
void register_support_side_test_routes(Router &router, ServiceContext &ctx) {
  router.add("GET", "/__test/support/threads/{tid}", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    // Callers from other hosts get a plain 404 before the thread is looked up.
    if (!is_loopback_host(req.http.remote_addr)) throw not_found("Not found");
    auto thread = ctx.db.read([&](Connection &c) { return support_side_thread(c, req.param("tid")); });
    if (!thread) throw not_found(kThreadNotFound);
    send_json(res, 200, *thread);
  });

  router.add("POST", "/__test/support/threads/{tid}/replies", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    if (!is_loopback_host(req.http.remote_addr)) throw not_found("Not found");
    Json body = req.json();
    JsonFields fields(body, {"body_md", "sender_label"});
    // The sender "admin" is what makes the store save the message as unread for the user. The
    // label falls back to "Support" when the field is absent.
    NewSupportMessage message{new_uuid(), "admin", fields.optional_string("sender_label", 80).value_or("Support"),
                              sealed_text(fields, "body_md", kBodyMaxBytes), ctx.now_text()};
    ctx.db.write([&](Transaction &tx) {
      // Used just as an existence test. It looks up by thread id alone, since the support side has
      // no account to match.
      if (!support_side_thread(tx.connection, req.param("tid"))) throw not_found(kThreadNotFound);
      insert_support_message(tx, req.param("tid"), message);
    });
    send_json(res, 201, message_json(message));
  });
}

}  // namespace

void register_support_message_routes(Router &router, ServiceContext &ctx) {
  // The schema is registered ahead of the routes, whose queries need its tables.
  add_support_schema(ctx.db);
  register_user_routes(router, ctx);
  // Without test hooks the support-side routes are not registered at all.
  if (ctx.test_hooks) register_support_side_test_routes(router, ctx);
}
