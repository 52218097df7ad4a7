/*
 * Lets an account set a tagline and a logo, and serves the logo both to its owner and under a
 * public address. The handlers check the input and leave storage to the brand store, calling it
 * inside a database read or write. Registration also replaces the context's brand_for_account
 * hook, through which other code gets the tagline and the absolute logo address without touching
 * the storage.
 */
#include "brand_routes.h"

#include "brand_store.h"
#include "encoding.h"
#include "json_fields.h"

namespace {

constexpr size_t kMaxLogoBytes = 256 * 1024;
constexpr size_t kMaxTaglineCharacters = 80;
constexpr const char *kPublicLogoPath = "/api/public/brand-logos/";

bool starts_with(const std::string &bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::string_view(bytes).substr(0, magic.size()) == magic;
}

// The declared type must be PNG or JPEG and the bytes must carry that type's signature.
std::string checked_logo_type(const ApiRequest &req, const std::string &bytes) {
  std::string declared = req.http.get_header_value("Content-Type");
  declared = declared.substr(0, declared.find(';'));
  if (bytes.size() > kMaxLogoBytes) throw too_large("The logo can be at most 256 KB");
  // The signature literals become string_views that end at the first zero byte, so a signature
  // containing a zero would need an explicit length.
  bool png = declared == "image/png" && starts_with(bytes, "\x89PNG\r\n\x1a\n");
  bool jpeg = declared == "image/jpeg" && starts_with(bytes, "\xff\xd8\xff");
  if (!png && !jpeg) throw bad_request("The logo must be a PNG or JPEG picture");
  // Only the two exact strings above get this far, so the type that is stored and later sent as
  // Content-Type carries no parameters.
  return declared;
}

// Logos are shown to anyone who opens a published map: never let a browser read them as anything
// but the stored picture type.
void send_logo(httplib::Response &res, const StoredLogo &logo) {
  res.status = 200;
  // nosniff keeps the browser to the declared type, and the policy stops the answer from loading
  // anything if it is opened as a page of its own.
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Content-Security-Policy", "default-src 'none'");
  // Without this a cache could go on showing a logo after it was replaced or deleted.
  res.set_header("Cache-Control", "no-store");
  res.set_content(logo.bytes, logo.content_type);
}

}  // namespace

void register_brand_routes(Router &router, ServiceContext &ctx) {
  ctx.db.add_schema(brand_schema());

  // The hook keeps a reference to ctx, so the context must outlive it and stay at the same
  // address. public_origin is read at each call, not at registration. Without a logo, logo_url
  // stays absent.
  ctx.brand_for_account = [&ctx](const std::string &account_id) {
    BrandRecord brand = ctx.db.read([&](Connection &c) { return read_brand(c, account_id); });
    PublicBrand out{brand.tagline, std::nullopt};
    if (brand.logo_public_id) out.logo_url = ctx.public_origin + kPublicLogoPath + *brand.logo_public_id;
    return out;
  };

  router.add("GET", "/api/auth/brand", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    BrandRecord brand = ctx.db.read([&](Connection &c) { return read_brand(c, account.id); });
    send_json(res, 200, {{"tagline", brand.tagline ? Json(*brand.tagline) : Json(nullptr)},
                         {"has_logo", brand.logo_public_id.has_value()}});
  });

  router.add("PATCH", "/api/auth/brand", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    Json body = req.json();
    JsonFields fields(body, {"tagline"});
    // This first limit is a loose bound on the size. A code point takes at most four bytes in
    // UTF-8, so 80 * 4 = 320 does not refuse a tagline that the exact count below would accept.
    std::string tagline = fields.string("tagline", kMaxTaglineCharacters * 4);
    if (utf8_code_points(tagline) > kMaxTaglineCharacters)
      throw bad_request("The tagline can be at most 80 characters");
    ctx.db.write([&](Transaction &tx) { store_tagline(tx, account.id, tagline); });
    send_json(res, 200, {{"ok", true}});
  });

  router.add("POST", "/api/auth/brand/logo", BodyKind::bytes, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    std::string type = checked_logo_type(req, req.body);
    ctx.db.write([&](Transaction &tx) { store_logo(tx, account.id, {req.body, type}); });
    send_json(res, 200, {{"ok", true}});
  });

  router.add("DELETE", "/api/auth/brand/logo", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    // Deleting when there is no logo changes nothing and still answers ok, so a repeated request
    // does no harm.
    ctx.db.write([&](Transaction &tx) { delete_logo(tx, account.id); });
    send_json(res, 200, {{"ok", true}});
  });

  router.add("GET", "/api/auth/brand/logo", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    auto logo = ctx.db.read([&](Connection &c) { return logo_of_account(c, account.id); });
    if (!logo) throw not_found("No logo");
    send_logo(res, *logo);
  });

  // There is no sign-in here, because visitors of a published map need not have an account; the
  // public id alone selects the logo.
  router.add("GET", std::string(kPublicLogoPath) + "{logo_id}", BodyKind::none, [&ctx](ApiRequest &req, auto &res) {
    auto logo = ctx.db.read([&](Connection &c) { return logo_by_public_id(c, req.param("logo_id")); });
    if (!logo) throw not_found("No logo");
    send_logo(res, *logo);
  });
}
