// Password change over real HTTP: the manifest lists everything sealed under a password-derived
// key, and a rotation is applied whole or refused with nothing changed.
#include <gtest/gtest.h>

#include <functional>

#include "service_process.h"

namespace {

struct Fixture {
  ServiceProcess service;
  Account account = register_account(service, "rosa");
  Api api{service, account.access_token};
  std::string vault = create_vault(api);
  std::string file;

  Fixture() {
    EXPECT_EQ(api.put("/api/mindmaps/" + vault + "/meta", {{"vault_note_encrypted", random_b64(40)}}).status, 200);
    Json meta = {{"format", "quillmoss-attachment-v1"}, {"wrapped_key_b64", random_b64(60)}, {"quillmoss_role", "primary"}};
    Reply init = api.post("/api/mindmaps/" + vault + "/attachments/init",
                          {{"name", "a.png"}, {"content_type", "image/png"}, {"size", 40}, {"encrypted", true},
                           {"encryption_meta", meta}});
    EXPECT_EQ(init.status, 201) << init.body;
    file = init.json()["attachment_id"];
    // A file without a wrapped key is not the password's business.
    EXPECT_EQ(api.post("/api/mindmaps/" + vault + "/attachments/init",
                       {{"name", "b"}, {"content_type", "text/plain"}, {"size", 29}, {"encrypted", true},
                        {"encryption_meta", {{"format", "other"}}}})
                  .status,
              201);
    EXPECT_EQ(api.post("/api/auth/unlock-methods", {{"id", "0b6c1f0e-2a44-4f51-9d7e-3c2b1a0f9e8d"},
                                                   {"kind", "device"},
                                                   {"label", "Chrome on Linux"},
                                                   {"wrapped_master_key", random_b64(60)}})
                  .status,
              201);
  }

  Json manifest() { return api.get("/api/auth/rotation-manifest").json(); }

  // A complete, current rotation request for the manifest as it stands.
  Json request(const std::string &new_token) {
    Json m = manifest();
    Json vaults = Json::array();
    for (const Json &v : m["vaults"])
      vaults.push_back({{"id", v["id"]}, {"title_encrypted", random_b64(40)}, {"vault_note_encrypted", nullptr}});
    Json files = Json::array();
    for (const Json &f : m["attachments"]) files.push_back({{"id", f["id"]}, {"wrapped_key_b64", random_b64(60)}});
    return {{"current_auth_token", account.auth_token},
            {"new_auth_token", new_token},
            {"new_argon2_salt", random_b64(32)},
            {"new_argon2_params", {{"m_cost", 65536}, {"t_cost", 3}, {"p_cost", 4}}},
            {"new_classical_priv_encrypted", random_b64(60)},
            {"new_pq_priv_encrypted", random_b64(2428)},
            {"new_key_version", m["key_version"].get<int>() + 1},
            {"updated_vaults", vaults},
            {"updated_attachments", files}};
  }
};

}  // namespace

TEST(Rotation, ManifestListsWhatThePasswordSeals) {
  Fixture f;
  Json m = f.manifest();
  Json salt = Api(f.service).get("/api/auth/salt?username=rosa").json();
  EXPECT_EQ(m["argon2_salt"], salt["argon2_salt"]);
  EXPECT_EQ(m["key_version"], 1);
  ASSERT_EQ(m["vaults"].size(), 1u);
  EXPECT_EQ(m["vaults"][0]["id"], f.vault);
  EXPECT_TRUE(m["vaults"][0]["vault_note_encrypted"].is_string());
  ASSERT_EQ(m["attachments"].size(), 1u);
  EXPECT_EQ(m["attachments"][0]["id"], f.file);
}

TEST(Rotation, AppliedWhole) {
  Fixture f;
  std::string new_token = sha256_hex_of("new password");
  Json request = f.request(new_token);
  Reply rotated = f.api.post("/api/auth/rotate-credentials", request);
  ASSERT_EQ(rotated.status, 200) << rotated.body;
  Api fresh(f.service, rotated.json()["access_token"]);

  Json m = fresh.get("/api/auth/rotation-manifest").json();
  EXPECT_EQ(m["argon2_salt"], request["new_argon2_salt"]);
  EXPECT_EQ(m["key_version"], 2);
  EXPECT_EQ(m["classical_priv_encrypted"], request["new_classical_priv_encrypted"]);
  EXPECT_EQ(m["vaults"][0]["title_encrypted"], request["updated_vaults"][0]["title_encrypted"]);
  EXPECT_TRUE(m["vaults"][0]["vault_note_encrypted"].is_null());
  Json meta = m["attachments"][0]["encryption_meta"];
  EXPECT_EQ(meta["wrapped_key_b64"], request["updated_attachments"][0]["wrapped_key_b64"]);
  EXPECT_EQ(meta["key_wrap"], "hkdf-attachment-v1");
  EXPECT_EQ(meta["quillmoss_role"], "primary");

  Api anonymous(f.service);
  EXPECT_EQ(anonymous.post("/api/auth/login", {{"username", "rosa"}, {"auth_token", f.account.auth_token}}).status, 403);
  EXPECT_EQ(anonymous.post("/api/auth/login", {{"username", "rosa"}, {"auth_token", new_token}}).status, 200);
  EXPECT_EQ(anonymous.post("/api/auth/refresh", {{"refresh_token", f.account.refresh_token}}).status, 401);
  EXPECT_EQ(anonymous.post("/api/auth/refresh", {{"refresh_token", rotated.json()["refresh_token"]}}).status, 200);
  EXPECT_EQ(fresh.get("/api/auth/unlock-methods").json(), Json::array());
}

TEST(Rotation, RefusedWithNothingChanged) {
  using Change = std::function<void(Fixture &, Json &)>;
  const std::vector<std::tuple<const char *, Change, int, std::string>> cases = {
      {"wrong current password", [](Fixture &, Json &r) { r["current_auth_token"] = sha256_hex_of("guess"); }, 403,
       "Current password is incorrect"},
      {"stale key version", [](Fixture &, Json &r) { r["new_key_version"] = 3; }, 409,
       "Your vaults changed during the password change; nothing was changed"},
      {"a vault created meanwhile", [](Fixture &f, Json &) { create_vault(f.api); }, 409,
       "Your vaults changed during the password change; nothing was changed"},
      {"a file left out", [](Fixture &, Json &r) { r["updated_attachments"] = Json::array(); }, 409,
       "Your vaults changed during the password change; nothing was changed"},
      {"another account's vault", [](Fixture &f, Json &r) {
         Api other(f.service, register_account(f.service, "ines").access_token);
         r["updated_vaults"].push_back({{"id", create_vault(other)}, {"title_encrypted", random_b64(40)}});
       }, 409, "Your vaults changed during the password change; nothing was changed"},
      {"weaker key settings", [](Fixture &, Json &r) { r["new_argon2_params"]["m_cost"] = 8; }, 400, ""},
  };
  for (const auto &[name, change, status, error] : cases) {
    SCOPED_TRACE(name);
    Fixture f;
    Json before = f.manifest();
    Json request = f.request(sha256_hex_of("new password"));
    change(f, request);
    Reply refused = f.api.post("/api/auth/rotate-credentials", request);
    EXPECT_EQ(refused.status, status) << refused.body;
    if (!error.empty()) {
      EXPECT_EQ(refused.json()["error"], error);
    }
    Json after = f.manifest();
    EXPECT_EQ(after["argon2_salt"], before["argon2_salt"]);
    EXPECT_EQ(after["key_version"], 1);
    EXPECT_EQ(after["attachments"], before["attachments"]);
    EXPECT_EQ(Api(f.service).post("/api/auth/login", {{"username", "rosa"}, {"auth_token", f.account.auth_token}}).status,
              200);
    EXPECT_EQ(f.api.get("/api/auth/unlock-methods").json().size(), 1u);
  }
}
