// Presigned object storage (/storage/{key}): a PUT stores a new version of the object and answers
// its id in x-amz-version-id; a GET serves one version. The signed query is the only permission.
// A PUT's bytes go to disk as they arrive, and only once the address has been checked.
#include "objects.h"
#include "routes.h"

namespace {

const ApiError kBadAddress(403, "forbidden", "This storage address is invalid or has expired");

}  // namespace

void register_storage_routes(Router &router, ServiceContext &ctx) {
  router.add("PUT", "/storage/{key}", BodyKind::stream, [&ctx](ApiRequest &req, auto &res) {
    const std::string &key = req.param("key");
    std::string signed_version;
    if (!ctx.presigner.verify("PUT", key, req.query, signed_version) || !signed_version.empty())
      throw kBadAddress;
    if (!ctx.db.read([&](Connection &c) { return object_key_exists(c, key); }))
      throw not_found("This upload is no longer expected");
    StoredFile file = ctx.store.write_from(req.body_source);
    ObjectVersion version;
    try {
      version = ctx.db.write([&](Transaction &tx) {
        if (!object_key_exists(tx.connection, key)) throw not_found("This upload is no longer expected");
        return add_object_version(tx, key, file, ctx.now_text());
      });
    } catch (...) {
      ctx.store.remove(file.name);
      throw;
    }
    res.set_header("x-amz-version-id", version.version_id);
    res.set_header("ETag", "\"" + version.sha256_hex + "\"");
    send_json(res, 200, {{"version_id", version.version_id}});
  });

  router.add("GET", "/storage/{key}", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    const std::string &key = req.param("key");
    std::string version_id;
    if (!ctx.presigner.verify("GET", key, req.query, version_id)) throw kBadAddress;
    auto version = ctx.db.read([&](Connection &c) { return find_object_version(c, key, version_id); });
    auto object = version ? ctx.store.map(version->file) : nullptr;
    if (!object) throw not_found("The stored object does not exist");
    res.set_header("x-amz-version-id", version->version_id);
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy", "default-src 'none'; sandbox");
    send_object(res, object, "application/octet-stream");
  });
}
