// Remembered devices (/api/auth/unlock-methods...): the master key sealed under a key that only
// one browser holds. Every id is looked up within the caller's account.
#include <regex>

#include "json_fields.h"
#include "routes.h"

namespace {

// Lists, adds, hands out and forgets the wrapped copies of an account's master key. The browser
// chooses the id and sends the key already wrapped, and the service stores that value and returns
// it on request. Each statement binds the account id together with the method id, so another
// account's id behaves like an unknown one.
constexpr size_t kWrappedMasterKey = 60;

}  // namespace

void register_unlock_method_routes(Router &router, ServiceContext &ctx) {
  router.add("GET", "/api/auth/unlock-methods", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json list = ctx.db.read([&](Connection &c) {
      Json out = Json::array();
      // The wrapped key is not selected; it leaves the service only through the route for a single
      // id.
      Query q = c.query(
          "SELECT id, kind, label, created_at, last_used_at FROM unlock_methods "
          "WHERE account_id = ? ORDER BY created_at, id",
          account.id);
      while (q.next())
        out.push_back({{"id", q.text(0)},
                       {"kind", q.text(1)},
                       {"label", q.text(2)},
                       {"created_at", q.text(3)},
                       {"last_used_at", q.is_null(4) ? Json(nullptr) : Json(q.text(4))}});
      return out;
    });
    send_json(res, 200, list);
  });

  router.add("POST", "/api/auth/unlock-methods", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"id", "kind", "label", "wrapped_master_key"});
    // Compiled once, on first use, and then shared by later requests.
    static const std::regex uuid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    std::string id = fields.string("id", 64);
    // The whole text has to match, so a UUID with anything before or after it is refused.
    if (!std::regex_match(id, uuid)) throw bad_request("Field \"id\" must be a UUID");
    if (fields.string("kind", 32) != "device") throw bad_request("Field \"kind\" must be \"device\"");
    std::string label = fields.string("label", 200);
    // The same constant is both minimum and maximum, so any other length is refused.
    std::string wrapped = fields.base64("wrapped_master_key", kWrappedMasterKey, kWrappedMasterKey);
    ctx.db.write([&](Transaction &tx) {
      // Checked in the same transaction as the insert, so a repeated id gives a clear conflict and
      // the stored key is not overwritten.
      if (tx.scalar("SELECT 1 FROM unlock_methods WHERE account_id = ? AND id = ?", account.id, id))
        throw conflict("This device is already remembered");
      tx.run(
          "INSERT INTO unlock_methods (account_id, id, kind, label, wrapped_master_key, created_at) "
          "VALUES (?,?,'device',?,?,?)",
          account.id, id, label, wrapped, ctx.now_text());
    });
    send_json(res, 201, {{"id", id}});
  });

  router.add("GET", "/api/auth/unlock-methods/{mid}", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    // A write although the request is a GET, because handing out the key also records the time of
    // use.
    std::string wrapped = ctx.db.write([&](Transaction &tx) {
      std::string value;
      {
        // The query lives in its own block so that it is closed before the update of the same row;
        // the key is copied out first.
        Query q = tx.query("SELECT wrapped_master_key FROM unlock_methods WHERE account_id = ? AND id = ?",
                           account.id, req.param("mid"));
        if (!q.next()) throw not_found("This device is not remembered");
        value = q.text(0);
      }
      tx.run("UPDATE unlock_methods SET last_used_at = ? WHERE account_id = ? AND id = ?",
             ctx.now_text(), account.id, req.param("mid"));
      return value;
    });
    send_json(res, 200, {{"wrapped_master_key", wrapped}});
  });

  router.add("DELETE", "/api/auth/unlock-methods/{mid}", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    ctx.db.write([&](Transaction &tx) {
      tx.run("DELETE FROM unlock_methods WHERE account_id = ? AND id = ?", account.id, req.param("mid"));
      // The delete reports no error for an unknown id, so the count of changed rows is what tells
      // the client that nothing was there.
      if (tx.changes() == 0) throw not_found("This device is not remembered");
    });
    send_no_content(res);
  });
}
