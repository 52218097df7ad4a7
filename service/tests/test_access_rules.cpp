// Access rules: another account's ids answer 404 on every endpoint family and change nothing;
// without a token only the public documents answer.
#include <gtest/gtest.h>

#include "service_process.h"

namespace {

// Account A with one of everything: vault with two versions, a file, a share with a file, a
// publication with a file, and a remembered device.
struct Populated {
  // The ids are taken from the service's answers, except method, which populate chooses itself.
  // The tests splice them into request paths.
  std::string vault, version, attachment, share, share_file, publication_id, publication_file, method;
};

// Finishes an upload that an init call began: sends the bytes to the answer's upload_url, then
// posts their checksum to completion_path. Throws unless both steps answer 200. The result is the
// attachment id, or an empty string when the init answer has none, as callers that read the id
// themselves ignore it.
std::string complete_upload(Api &api, const Reply &init, const std::string &bytes,
                            const std::string &completion_path) {
  Json answer = init.json();
  if (put_presigned(answer["upload_url"], bytes).status != 200) throw std::runtime_error("put");
  Reply done = api.post(completion_path, {{"version_id", ""}, {"checksum_sha256", sha256_hex_of(bytes)}});
  if (done.status != 200) throw std::runtime_error("complete: " + done.body);
  return answer.contains("attachment_id") ? answer["attachment_id"].get<std::string>() : "";
}

// Builds in order of dependency: the share's file and the publication's file both name the
// attachment as their source, so the attachment is completed before either is requested.
Populated populate(Api &api) {
  Populated p;
  p.vault = create_vault(api);
  save_vault(api, p.vault, "first", envelope());
  save_vault(api, p.vault, "second", envelope());
  // Index 1 exists only because the vault was saved twice above.
  p.version = api.get("/api/mindmaps/" + p.vault + "/versions").json()[1]["version_id"];
  std::string base = "/api/mindmaps/" + p.vault;

  // The size declared here is the length of "file", the bytes uploaded below. The share and the
  // later files keep to the same rule: 7 for "payload", 5 for "bytes" and 5 for "plain".
  Reply init = api.post(base + "/attachments/init",
                        {{"name", "n.bin"}, {"content_type", "application/octet-stream"}, {"size", 4},
                         {"encrypted", true}, {"encryption_meta", {{"wrapped_key_b64", random_b64(60)}}}});
  p.attachment = init.json()["attachment_id"];
  complete_upload(api, init, "file", base + "/attachments/" + p.attachment + "/complete");

  Reply share = api.post(base + "/shares",
                         {{"name", "s.qlsshare"}, {"scope", "map"}, {"include_attachments", true},
                          {"content_type", "application/vnd.quorrelstead.share+json"}, {"size_bytes", 7},
                          {"encryption_meta", {{"format", "quillmoss-share-v1"}}}});
  p.share = share.json()["share_id"];
  complete_upload(api, share, "payload", base + "/shares/" + p.share + "/complete");
  Reply share_file = api.post(base + "/shares/" + p.share + "/attachments",
                              {{"name", "n.bin"}, {"content_type", "application/octet-stream"}, {"size", 5},
                               {"source_attachment_id", p.attachment}, {"encryption_meta", Json::object()}});
  p.share_file = share_file.json()["attachment_id"];
  complete_upload(api, share_file, "bytes", base + "/shares/" + p.share + "/attachments/" + p.share_file + "/complete");

  Reply publication = api.post(base + "/publication",
                               {{"title", "Plan"}, {"content_type", "application/vnd.quorrelstead.publication+json"},
                                {"size_bytes", 0}, {"include_attachments", true}, {"branding_mode", "quorrelstead"}});
  Reply pub_file = api.post(base + "/publication/attachments",
                            {{"name", "p.txt"}, {"content_type", "text/plain"}, {"size", 5}, {"source_attachment_id", p.attachment}});
  p.publication_file = pub_file.json()["attachment_id"];
  complete_upload(api, pub_file, "plain", base + "/publication/attachments/" + p.publication_file + "/complete");
  // The publication's init answer was kept until now because it holds the upload_url; its document
  // goes up after the file that belongs to it.
  complete_upload(api, publication, R"({"format":"quorrelstead-publication-v1"})", base + "/publication/complete");
  std::string public_url = api.get(base + "/publication").json()["public_url"];
  // The id is the text after the last slash. Without a slash the whole string would be kept, since
  // npos + 1 wraps to 0.
  p.publication_id = public_url.substr(public_url.rfind('/') + 1);

  // The client supplies this id in the POST body, so none has to be read from the answer.
  p.method = "0b4b7c36-9d8e-4f45-a1a3-5a3f0f7c2d11";
  api.post("/api/auth/unlock-methods",
           {{"id", p.method}, {"kind", "device"}, {"label", "Chrome on Linux"}, {"wrapped_master_key", random_b64(60)}});
  return p;
}

// Everything of A that B's requests must leave unchanged.
Json snapshot(Api &a, const Populated &p) {
  // Two snapshots are equal only if all seven answers match in order. The blob goes in as body
  // text because its bytes are not JSON.
  std::string base = "/api/mindmaps/" + p.vault;
  return {a.get(base).json(), a.get(base + "/versions").json(), a.get(base + "/attachments").json(),
          a.get(base + "/shares").json(), a.get(base + "/publication").json(),
          a.get("/api/auth/unlock-methods").json(), a.get(base + "/blob").body};
}

}  // namespace

TEST(AccessRules, AnotherAccountsIdsAreNotFoundAndUnchanged) {
  ServiceProcess service;
  Api a(service, register_account(service, "alice").access_token);
  Api b(service, register_account(service, "bob").access_token);
  Populated p = populate(a);
  std::string own = create_vault(b);
  // Taken after the last write of populate and before Bob's first call on Alice's ids, so a
  // difference at the end must come from his requests.
  Json before = snapshot(a, p);

  std::string v = "/api/mindmaps/" + p.vault;
  // A vault Bob does own lets some cases get past the vault check and fail on the inner id, which
  // is Alice's.
  std::string mine = "/api/mindmaps/" + own;
  // The bodies carry plausible fields, so that the answer turns on who owns the id rather than on
  // an incomplete request.
  Json file_init = {{"name", "x"}, {"content_type", "x/y"}, {"size", 1}, {"encrypted", true}, {"encryption_meta", Json::object()}};
  Json completion = {{"version_id", ""}, {"checksum_sha256", std::string(64, '0')}};
  struct Case {
    std::string method, path;
    Json body;
  };
  // Paths built on v name Alice's vault, those on mine combine Bob's vault with one of her ids,
  // and the last two use an id without a vault. All rows share one service, so a DELETE that
  // wrongly succeeded could make later rows answer 404 for another reason; its own row and the
  // final snapshot would still show it.
  std::vector<Case> cases = {
      {"GET", v, nullptr},
      {"PUT", v, [] { Json e = envelope(); e["title_encrypted"] = random_b64(40); return e; }()},
      {"DELETE", v, nullptr},
      {"PUT", v + "/meta", {{"vault_color", "#000000"}}},
      {"POST", v + "/upload", nullptr},
      {"GET", v + "/blob", nullptr},
      {"GET", v + "/blob?version_id=" + p.version, nullptr},
      {"GET", mine + "/blob?version_id=" + p.version, nullptr},
      {"GET", v + "/versions", nullptr},
      {"DELETE", v + "/versions/" + p.version, nullptr},
      {"DELETE", mine + "/versions/" + p.version, nullptr},
      {"GET", v + "/attachments", nullptr},
      {"POST", v + "/attachments/init", file_init},
      {"POST", v + "/attachments/" + p.attachment + "/complete", completion},
      {"POST", v + "/attachments/" + p.attachment + "/copy", {{"node_id", "n"}}},
      {"GET", v + "/attachments/" + p.attachment + "/download", nullptr},
      {"GET", mine + "/attachments/" + p.attachment + "/download", nullptr},
      {"PATCH", v + "/attachments/" + p.attachment, {{"node_id", "n"}}},
      {"PATCH", mine + "/attachments/" + p.attachment, {{"node_id", "n"}}},
      {"DELETE", v + "/attachments/" + p.attachment, nullptr},
      {"DELETE", mine + "/attachments/" + p.attachment, nullptr},
      {"GET", v + "/shares", nullptr},
      {"POST", v + "/shares/" + p.share + "/complete", completion},
      {"POST", v + "/shares/" + p.share + "/attachments",
       {{"name", "x"}, {"content_type", "x/y"}, {"size", 1}, {"encryption_meta", Json::object()}}},
      {"POST", v + "/shares/" + p.share + "/revoke", Json::object()},
      {"POST", mine + "/shares/" + p.share + "/revoke", Json::object()},
      {"POST", mine + "/shares/" + p.share + "/attachments/" + p.share_file + "/complete", completion},
      {"GET", v + "/publication", nullptr},
      {"POST", v + "/publication", {{"title", "t"}, {"include_attachments", false}, {"branding_mode", "none"}}},
      {"POST", v + "/publication/complete", completion},
      {"DELETE", v + "/publication", nullptr},
      {"GET", "/api/auth/unlock-methods/" + p.method, nullptr},
      {"DELETE", "/api/auth/unlock-methods/" + p.method, nullptr},
  };
  for (const auto &c : cases) {
    // The upload takes raw bytes, so its row sends text in place of JSON. Other null bodies go out
    // empty, because dump() would send the word null.
    Reply reply = c.method == "POST" && c.path.ends_with("/upload")
                      ? b.send("POST", c.path, "evil", "application/octet-stream")
                      : b.send(c.method, c.path, c.body.is_null() ? "" : c.body.dump(), "application/json");
    EXPECT_EQ(reply.status, 404) << c.method << " " << c.path << ": " << reply.body;
    if (c.path.find(p.attachment) != std::string::npos) {
      // Leaving out the first letter accepts the message with either a capital or a small a. Rows
      // that go through Alice's own vault are held to this wording too.
      EXPECT_NE(reply.json()["error"].get<std::string>().find("ttachment not found"), std::string::npos) << c.path;
    }
  }
  // Bob still has just the vault he created and no unlock method, so none of his calls made
  // something new for him or put Alice's things into his lists.
  EXPECT_EQ(b.get("/api/mindmaps").json().size(), 1u);
  EXPECT_EQ(b.get("/api/mindmaps/my/storage").json()["vaults"].size(), 1u);
  EXPECT_EQ(b.get("/api/auth/unlock-methods").json().size(), 0u);
  EXPECT_EQ(snapshot(a, p), before);
}

TEST(AccessRules, OnlyPublicDocumentsAnswerWithoutAToken) {
  ServiceProcess service;
  Api a(service, register_account(service, "alice").access_token);
  Populated p = populate(a);
  Api anonymous(service);

  std::string share = "/share/" + p.share;
  std::string publish = "/publish/" + p.publication_id;
  // Public documents are addressed by share or publication id alone. The wildcard origin lets
  // scripts on pages from other sites read them.
  for (const std::string &open_path :
       {share, share + "/payload", share + "/attachments/" + p.share_file + "/download",
        share + "/attachments/" + p.share_file + "/content", publish, publish + "/payload",
        publish + "/files/" + p.publication_file}) {
    Reply reply = anonymous.get(open_path);
    EXPECT_EQ(reply.status, 200) << open_path << ": " << reply.body;
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*") << open_path;
  }
  EXPECT_EQ(anonymous.get(share + "/payload").body, "payload");
  Json document = anonymous.get(share).json();
  // download_url is a path without a host, so it equals the text built above and can be given to
  // get as it stands.
  EXPECT_EQ(document["download_url"], share + "/payload");
  ASSERT_EQ(document["attachments"].size(), 1u);
  // Takes the two steps a reader would: the first answer is JSON that names where the file is, and
  // the second request fetches its bytes.
  EXPECT_EQ(anonymous.get(anonymous.get(share + "/attachments/" + p.share_file + "/download").json()["download_url"]).body, "bytes");
  EXPECT_EQ(anonymous.get(publish).json()["attachments"][0]["name"], "p.txt");

  std::string v = "/api/mindmaps/" + p.vault;
  // These paths name things that exist, so a 401 comes from the missing token and not from an
  // absent id. The literals are wrapped in std::string because a braced list in a range-for needs
  // a single element type.
  for (const std::string &closed :
       {std::string("/api/mindmaps"), v, v + "/blob", v + "/versions", v + "/attachments",
        v + "/attachments/" + p.attachment + "/download", v + "/shares", v + "/publication",
        std::string("/api/mindmaps/my/storage"), std::string("/api/auth/keys"),
        std::string("/api/auth/profile"), std::string("/api/auth/unlock-methods")})
    EXPECT_EQ(anonymous.get(closed).status, 401) << closed;
}
