// Presigned transfers: the address is the only permission, so tampered, expired, wrong-method and
// wrong-object addresses are refused, and a completion must match the stored bytes.
#include <gtest/gtest.h>

#include "service_process.h"

namespace {

std::string replace_param(std::string url, const std::string &name, const std::string &value) {
  auto start = url.find(name + "=") + name.size() + 1;
  auto end = url.find('&', start);
  return url.replace(start, (end == std::string::npos ? url.size() : end) - start, value);
}

std::string path_of(const std::string &url) { return url.substr(url.find('/', url.find("//") + 2)); }

}  // namespace

TEST(Presigned, AddressesAreBoundToObjectMethodAndTime) {
  ServiceProcess service;
  Api api(service, register_account(service, "alice").access_token);
  std::string vault = create_vault(api);
  auto init = [&] {
    return api.post("/api/mindmaps/" + vault + "/attachments/init",
                    {{"name", "f"}, {"content_type", "image/png"}, {"size", 5}, {"encrypted", true},
                     {"encryption_meta", Json::object()}})
        .json();
  };
  Json first = init(), second = init();
  std::string upload = first["upload_url"];
  ASSERT_EQ(upload.rfind(service.origin + "/storage/", 0), 0u) << upload;
  EXPECT_TRUE(first["upload_headers"].is_object());

  std::string signature = upload.substr(upload.find("signature=") + 10, 64);
  std::string flipped = signature;
  flipped[0] = flipped[0] == 'a' ? 'b' : 'a';
  std::string other_key = path_of(second["upload_url"]);
  other_key = other_key.substr(0, other_key.find('?'));
  std::string first_key = path_of(upload).substr(0, path_of(upload).find('?'));
  struct Case {
    const char *name;
    std::string url;
  };
  Case refused[] = {
      {"tampered signature", replace_param(upload, "signature", flipped)},
      {"extended expiry", replace_param(upload, "expires", "99999999999")},
      {"signed for GET", replace_param(upload, "method", "GET")},
      {"other object", service.origin + other_key + upload.substr(upload.find('?'))},
      {"no signature", upload.substr(0, upload.find('?'))},
  };
  for (const auto &c : refused) {
    Reply reply = put_presigned(c.url, "hello");
    EXPECT_EQ(reply.status, 403) << c.name << ": " << c.url;
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*") << c.name;
  }
  (void)first_key;

  // The genuine address works, answers the stored version and lets the page read it.
  Reply put = put_presigned(upload, "hello");
  ASSERT_EQ(put.status, 200);
  std::string version = put.header("x-amz-version-id");
  EXPECT_FALSE(version.empty());
  EXPECT_NE(put.header("Access-Control-Expose-Headers").find("x-amz-version-id"), std::string::npos);

  std::string aid = first["attachment_id"];
  std::string complete = "/api/mindmaps/" + vault + "/attachments/" + aid + "/complete";
  Reply mismatch = api.post(complete, {{"version_id", version}, {"checksum_sha256", sha256_hex_of("hellO")}});
  EXPECT_EQ(mismatch.status, 400);
  EXPECT_EQ(mismatch.json()["code"], "checksum_mismatch");
  EXPECT_EQ(api.post(complete, {{"version_id", "made-up"}, {"checksum_sha256", sha256_hex_of("hello")}}).status, 400);
  EXPECT_EQ(api.get("/api/mindmaps/" + vault + "/attachments").json()[0]["status"], "pending");
  Reply done = api.post(complete, {{"version_id", version}, {"checksum_sha256", sha256_hex_of("hello")}});
  ASSERT_EQ(done.status, 200) << done.body;
  EXPECT_EQ(done.json()["status"], "available");

  // Downloads: an upload address cannot read, and a read address cannot write.
  std::string download = api.get("/api/mindmaps/" + vault + "/attachments/" + aid + "/download").json()["download_url"];
  Api storage(service.origin, "");
  EXPECT_EQ(storage.get(path_of(download)).body, "hello");
  EXPECT_EQ(storage.get(path_of(upload)).status, 403);
  EXPECT_EQ(put_presigned(download, "overwrite").status, 403);

  // Both kinds of address expire.
  ASSERT_EQ(Api(service).post("/__test/clock", {{"advance_seconds", 901}}).status, 200);
  EXPECT_EQ(storage.get(path_of(download)).status, 403);
  EXPECT_EQ(put_presigned(second["upload_url"], "late").status, 403);
}

TEST(Presigned, UploadsToDeletedRecordsAreRefused) {
  ServiceProcess service;
  Api api(service, register_account(service, "alice").access_token);
  std::string vault = create_vault(api);
  Json init = api.post("/api/mindmaps/" + vault + "/attachments/init",
                       {{"name", "f"}, {"content_type", "a/b"}, {"size", 1}, {"encrypted", true},
                        {"encryption_meta", Json::object()}})
                  .json();
  ASSERT_EQ(api.del("/api/mindmaps/" + vault + "/attachments/" + init["attachment_id"].get<std::string>()).status, 204);
  EXPECT_EQ(put_presigned(init["upload_url"], "x").status, 404);
  EXPECT_EQ(count_object_files(service.data_dir), 0u);
}
