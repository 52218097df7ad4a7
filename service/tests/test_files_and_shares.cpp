// Files, shares and publications over real HTTP: the three-step transfers, what the public
// documents serve and when they stop serving it.
#include <gtest/gtest.h>

#include "clock.h"
#include "service_process.h"

namespace {

// Declaration order is the setup order: start the service, register alice and keep her token, then
// create a vault through that signed-in client and build the base path from its id. Moving vault
// above api would use a client that is not yet constructed.
struct Fixture {
  ServiceProcess service;
  Api api{service, register_account(service, "alice").access_token};
  Api anonymous{service};
  std::string vault = create_vault(api);
  std::string base = "/api/mindmaps/" + vault;

  // init → PUT → complete; answers the init JSON.
  Json transfer(const std::string &init_path, const Json &body, const std::string &bytes,
                const std::string &completion_suffix) {
    Reply init = api.post(init_path, body);
    // Expectations here are non-fatal because GoogleTest's ASSERT macros return without a value
    // and so do not compile in a function that returns Json.
    EXPECT_EQ(init.status, 201) << init.body;
    Json answer = init.json();
    Reply put = put_presigned(answer["upload_url"], bytes);
    EXPECT_EQ(put.status, 200);
    // Vault, share and publication attachments answer with attachment_id and a new share with
    // share_id. Publishing itself has neither, so id stays empty; its completion path has no
    // "{id}" to fill in.
    std::string id = answer.contains("attachment_id") ? answer["attachment_id"].get<std::string>()
                     : answer.contains("share_id")    ? answer["share_id"].get<std::string>()
                                                      : "";
    std::string completion = completion_suffix;
    if (auto at = completion.find("{id}"); at != std::string::npos) completion.replace(at, 4, id);
    // Completion ties the record to the uploaded bytes: the version id comes from the storage
    // answer to the PUT, the checksum from the bytes held here. It therefore has to follow the
    // upload.
    Reply done = api.post(completion, {{"version_id", put.header("x-amz-version-id")},
                                       {"checksum_sha256", sha256_hex_of(bytes)}});
    EXPECT_EQ(done.status, 200) << completion << ": " << done.body;
    return answer;
  }

  Json share_body(Json extra = Json::object()) {
    Json body = {{"name", "Plan.qlsshare"}, {"scope", "map"}, {"include_attachments", true},
                 {"content_type", "application/vnd.quorrelstead.share+json"}, {"size_bytes", 6},
                 {"encryption_meta", {{"format", "quillmoss-share-v1"}, {"salt_b64", random_b64(16)}}}};
    // Members in extra replace those of the same name as a whole, so passing encryption_meta would
    // drop the default format and salt, not merge with them.
    body.update(extra);
    return body;
  }

  // The declared size is 0, yet the transfers below complete with payloads of 7 bytes.
  Json publication_body(const std::string &branding = "quorrelstead") {
    return {{"title", "Plan"}, {"content_type", "application/vnd.quorrelstead.publication+json"},
            {"size_bytes", 0}, {"include_attachments", true}, {"branding_mode", branding}};
  }
};

}  // namespace

TEST(Files, InitCompleteCopyMoveAndDelete) {
  Fixture f;
  Json meta = {{"format", "quillmoss-attachment-v1"}, {"wrapped_key_b64", random_b64(60)},
               {"quillmoss_role", "preview"}, {"node_count", 3}};
  // The declared size of 6 is the length of "sealed", and the listing below must report the same
  // number.
  Json init = f.transfer(f.base + "/attachments/init",
                         {{"name", "photo.png"}, {"content_type", "image/png"}, {"size", 6},
                          {"node_id", "n1"}, {"encrypted", true}, {"encryption_meta", meta}},
                         "sealed", f.base + "/attachments/{id}/complete");
  std::string aid = init["attachment_id"];
  Json listed = f.api.get(f.base + "/attachments").json();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["encryption_meta"], meta);  // exactly as sent
  EXPECT_EQ(listed[0]["node_id"], "n1");
  EXPECT_EQ(listed[0]["size_bytes"], 6);

  // A copy needs no transfer of its own: it answers as available at once and carries the
  // original's encryption_meta, without which its bytes could not be opened.
  Reply copy = f.api.post(f.base + "/attachments/" + aid + "/copy", {{"node_id", "n2"}});
  ASSERT_EQ(copy.status, 201) << copy.body;
  std::string copy_id = copy.json()["id"];
  EXPECT_EQ(copy.json()["encryption_meta"], meta);
  EXPECT_EQ(copy.json()["status"], "available");

  // Moving to the vault root: an absent or null node id.
  ASSERT_EQ(f.api.patch(f.base + "/attachments/" + copy_id, Json::object()).status, 200);
  ASSERT_EQ(f.api.patch(f.base + "/attachments/" + aid, {{"node_id", nullptr}}).status, 200);
  // For a file at the vault root the listing leaves node_id out instead of sending null.
  for (const auto &file : f.api.get(f.base + "/attachments").json()) EXPECT_FALSE(file.contains("node_id"));

  // The copy keeps its bytes when the original goes.
  ASSERT_EQ(f.api.del(f.base + "/attachments/" + aid).status, 204);
  Reply gone = f.api.get(f.base + "/attachments/" + aid + "/download");
  EXPECT_EQ(gone.status, 404);
  // The first letter is left out so that the check holds for either capitalization.
  EXPECT_NE(gone.json()["error"].get<std::string>().find("ttachment not found"), std::string::npos);
  Json download = f.api.get(f.base + "/attachments/" + copy_id + "/download").json();
  EXPECT_EQ(download["encrypted"], true);
  EXPECT_EQ(download["name"], "photo.png");
  std::string url = download["download_url"];
  EXPECT_EQ(Api(url.substr(0, url.find('/', 8)), "").get(url.substr(url.find('/', 8))).body, "sealed");
}

TEST(Shares, ServedOnlyWhileLive) {
  Fixture f;
  // Started but never uploaded. It stays pending for the whole test and serves as the
  // counterexample in the list and in the sharing mode below.
  Reply pending = f.api.post(f.base + "/shares", f.share_body());
  std::string pending_id = pending.json()["share_id"];
  EXPECT_EQ(f.anonymous.get("/share/" + pending_id).status, 404);  // payload not complete yet

  Json share = f.transfer(f.base + "/shares", f.share_body({{"passphrase_hint", "the usual"}}), "sealed",
                          f.base + "/shares/{id}/complete");
  std::string sid = share["share_id"];
  // Share files go through the same three steps, but under the share's own path, and become part
  // of its public document only after completion.
  f.transfer(f.base + "/shares/" + sid + "/attachments",
             {{"name", "a.pdf"}, {"content_type", "application/pdf"}, {"size", 9}, {"node_id", "n1"},
              {"source_attachment_id", "x"}, {"encryption_meta", Json::object()}},
             "sealedpdf", f.base + "/shares/" + sid + "/attachments/{id}/complete");
  f.api.post(f.base + "/shares/" + sid + "/attachments",  // never completed: not public
             {{"name", "b.pdf"}, {"content_type", "application/pdf"}, {"size", 3},
              {"encryption_meta", Json::object()}});

  Json list = f.api.get(f.base + "/shares").json();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], sid);  // newest first
  EXPECT_EQ(list[0]["status"], "active");
  EXPECT_EQ(list[1]["status"], "pending");
  EXPECT_EQ(list[0]["share_url"], f.service.origin + "/shared/" + sid);
  // One live share is enough to mark the vault as shared, even with a pending one beside it.
  EXPECT_EQ(f.api.get(f.base).json()["vault_sharing_mode"], "shared");

  Json document = f.anonymous.get("/share/" + sid).json();
  EXPECT_EQ(document["passphrase_hint"], "the usual");
  EXPECT_TRUE(document["expires_at"].is_null());
  EXPECT_EQ(document["encryption_meta"]["format"], "quillmoss-share-v1");
  // Only the completed a.pdf is listed; b.pdf never got past init.
  ASSERT_EQ(document["attachments"].size(), 1u);
  EXPECT_EQ(document["attachments"][0]["node_id"], "n1");
  EXPECT_EQ(f.anonymous.get(document["download_url"]).body, "sealed");

  ASSERT_EQ(f.api.post(f.base + "/shares/" + sid + "/revoke", Json::object()).status, 200);
  // The list is newest first, so index 0 is still the share that was just revoked.
  Json revoked = f.api.get(f.base + "/shares").json()[0];
  EXPECT_EQ(revoked["revoked"], true);
  EXPECT_EQ(revoked["status"], "revoked");
  // A revoked share answers 410, unlike an unknown or pending one, which is 404. The payload path
  // is checked as well, since blocking only the document would leave the bytes reachable to anyone
  // who kept that path.
  for (const std::string &path : {"/share/" + sid, "/share/" + sid + "/payload"}) {
    Reply reply = f.anonymous.get(path);
    EXPECT_EQ(reply.status, 410);
    EXPECT_EQ(reply.json()["error"], "This share has been revoked");
  }
  // The pending share still exists here, so this also shows that an unfinished share does not
  // count as sharing.
  EXPECT_EQ(f.api.get(f.base).json()["vault_sharing_mode"], "private");

  // Expiry is enforced by the service's clock.
  std::string soon = format_time(std::chrono::system_clock::now() + std::chrono::seconds(120));
  Json expiring = f.transfer(f.base + "/shares", f.share_body({{"expires_at", soon}}), "sealed",
                             f.base + "/shares/{id}/complete");
  std::string eid = expiring["share_id"];
  // The text comes back unchanged because format_time already produces the fixed form with
  // milliseconds that the service answers with.
  EXPECT_EQ(f.anonymous.get("/share/" + eid).json()["expires_at"], soon);
  EXPECT_EQ(f.api.get("/api/mindmaps").json()[0]["vault_sharing_mode"], "shared");
  // Advancing by 180 seconds passes the 120-second expiry with about a minute to spare, without
  // the test having to wait.
  ASSERT_EQ(f.api.post("/__test/clock", {{"advance_seconds", 180}}).status, 200);
  // The list follows the clock, not only writes.
  EXPECT_EQ(f.api.get("/api/mindmaps").json()[0]["vault_sharing_mode"], "private");
  Reply expired = f.anonymous.get("/share/" + eid);
  EXPECT_EQ(expired.status, 410);
  EXPECT_EQ(expired.json()["error"], "This share has expired");
  EXPECT_EQ(f.anonymous.get("/share/unknown").status, 404);
}

TEST(Publications, RepublishKeepsServingUntilCompletionThenUnpublish) {
  Fixture f;
  EXPECT_EQ(f.api.get(f.base + "/publication").status, 404);
  // Only the init step, so the record exists in the "publishing" state with no payload behind it.
  f.api.post(f.base + "/publication", f.publication_body());
  EXPECT_EQ(f.api.get(f.base + "/publication").json()["status"], "publishing");
  f.transfer(f.base + "/publication/attachments",
             {{"name", "page.html"}, {"content_type", "text/html"}, {"size", 19}, {"source_attachment_id", "a"}},
             "<script>x()</script", f.base + "/publication/attachments/{id}/complete");
  // Publishing again restarts: the unfinished run's file is dropped.
  f.transfer(f.base + "/publication", f.publication_body("custom"), R"({"v":1})",
             f.base + "/publication/complete");
  Json record = f.api.get(f.base + "/publication").json();
  EXPECT_EQ(record["status"], "available");
  EXPECT_FALSE(record["published_at"].is_null());
  // The page.html sent earlier was completed, yet it belonged to the run that the second init
  // replaced, so it is not counted.
  EXPECT_EQ(record["attachment_count"], 0);
  std::string public_url = record["public_url"];
  // The public id is whatever follows the last slash: a URL ending in "/p/abc" gives "abc". The
  // same id must appear in the embed URL and stays valid across the republish below.
  std::string id = public_url.substr(public_url.rfind('/') + 1);
  EXPECT_EQ(public_url, f.service.origin + "/p/" + id);
  EXPECT_EQ(record["embed_url"], f.service.origin + "/embed/" + id);
  EXPECT_EQ(f.api.get(f.base).json()["vault_sharing_mode"], "published");

  Json document = f.anonymous.get("/publish/" + id).json();
  EXPECT_EQ(document["branding"]["mode"], "custom");
  EXPECT_TRUE(document["branding"]["tagline"].is_null());
  Reply payload = f.anonymous.get(document["download_url"]);
  EXPECT_EQ(payload.body, R"({"v":1})");
  EXPECT_EQ(payload.header("Content-Type"), "application/vnd.quorrelstead.publication+json");

  // A republish in progress: readers still get the first copy.
  f.api.post(f.base + "/publication", f.publication_body());
  // This file belongs to the new run, so the public document must go on listing no attachments
  // until that run completes.
  Json file = f.transfer(f.base + "/publication/attachments",
                         {{"name", "page.html"}, {"content_type", "text/html"}, {"size", 8}},
                         "<b>x</b>", f.base + "/publication/attachments/{id}/complete");
  EXPECT_EQ(f.anonymous.get("/publish/" + id + "/payload").body, R"({"v":1})");
  EXPECT_EQ(f.anonymous.get("/publish/" + id).json()["attachments"].size(), 0u);
  Reply switched = f.api.post(f.base + "/publication/complete",
                              {{"version_id", ""}, {"checksum_sha256", sha256_hex_of("{}")}});
  EXPECT_EQ(switched.status, 400);  // nothing uploaded for the new payload yet
  // The upload URL is kept because the payload is sent by hand further down, after the attachment.
  // Another init in between would restart the run and drop that file.
  std::string upload = f.api.post(f.base + "/publication", f.publication_body()).json()["upload_url"];
  // That restart dropped the file of the unfinished run; publish again with the file.
  file = f.transfer(f.base + "/publication/attachments",
                    {{"name", "page.html"}, {"content_type", "text/html"}, {"size", 8}}, "<b>x</b>",
                    f.base + "/publication/attachments/{id}/complete");
  ASSERT_EQ(put_presigned(upload, R"({"v":2})").status, 200);
  // An empty version id is accepted this time, so the refusal above came from the missing upload
  // and not from the empty field.
  ASSERT_EQ(f.api.post(f.base + "/publication/complete",
                       {{"version_id", ""}, {"checksum_sha256", sha256_hex_of(R"({"v":2})")}})
                .status,
            200);
  // Completion is the moment of the switch: payload, attachments and branding all change together,
  // under the same public id.
  EXPECT_EQ(f.anonymous.get("/publish/" + id + "/payload").body, R"({"v":2})");
  document = f.anonymous.get("/publish/" + id).json();
  ASSERT_EQ(document["attachments"].size(), 1u);
  EXPECT_EQ(document["branding"]["mode"], "quorrelstead");
  // A published HTML file is offered as a download, never run on this origin.
  Reply html = f.anonymous.get(document["attachments"][0]["download_url"]);
  EXPECT_EQ(html.body, "<b>x</b>");
  EXPECT_EQ(html.header("Content-Type"), "application/octet-stream");
  EXPECT_NE(html.header("Content-Disposition").find("attachment"), std::string::npos);
  EXPECT_EQ(html.header("X-Content-Type-Options"), "nosniff");

  ASSERT_EQ(f.api.del(f.base + "/publication").status, 204);
  EXPECT_EQ(f.api.get(f.base + "/publication").status, 404);
  EXPECT_EQ(f.anonymous.get("/publish/" + id).status, 404);
  EXPECT_EQ(f.anonymous.get("/publish/" + id + "/payload").status, 404);
  EXPECT_EQ(f.api.get(f.base).json()["vault_sharing_mode"], "private");
  // Unpublishing must remove every stored object, including the replaced first payload and the
  // files of abandoned runs. The vault has no attachments of its own here, so the count has to be
  // exactly zero.
  EXPECT_EQ(count_object_files(f.service.data_dir), 0u);
}
