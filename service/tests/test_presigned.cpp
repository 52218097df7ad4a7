// Presigned transfers: the address is the only permission, so tampered, expired, wrong-method and
// wrong-object addresses are refused, and a completion must match the stored bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "service_process.h"

namespace {

namespace fs = std::filesystem;

std::string replace_param(std::string url, const std::string &name, const std::string &value) {
  auto start = url.find(name + "=") + name.size() + 1;
  auto end = url.find('&', start);
  return url.replace(start, (end == std::string::npos ? url.size() : end) - start, value);
}

std::string path_of(const std::string &url) { return url.substr(url.find('/', url.find("//") + 2)); }

// Starts an upload of the given size; answers the service's reply, with its presigned address.
Json init_upload(Api &api, const std::string &vault, size_t size) {
  return api.post("/api/mindmaps/" + vault + "/attachments/init",
                  {{"name", "f"}, {"content_type", "a/b"}, {"size", size}, {"encrypted", true},
                   {"encryption_meta", Json::object()}})
      .json();
}

// Sends the bytes to the upload's presigned address, completes it against their checksum, and
// checks that its download answers the same bytes.
void expect_stored_whole(const ServiceProcess &service, Api &api, const std::string &vault, const Json &init,
                         const std::string &bytes) {
  Reply put = put_presigned(init["upload_url"], bytes);
  ASSERT_EQ(put.status, 200) << put.body;
  std::string aid = init["attachment_id"];
  Reply done = api.post("/api/mindmaps/" + vault + "/attachments/" + aid + "/complete",
                        {{"version_id", put.header("x-amz-version-id")}, {"checksum_sha256", sha256_hex_of(bytes)}});
  ASSERT_EQ(done.status, 200) << done.body;
  std::string download = api.get("/api/mindmaps/" + vault + "/attachments/" + aid + "/download").json()["download_url"];
  EXPECT_TRUE(Api(service.origin, "").get(path_of(download)).body == bytes);
}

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

// The bytes of a PUT go to disk as they arrive: a file of many pieces is stored and hashed whole,
// and one that passes the size limit part-way leaves no file, stored or half-written, behind.
TEST(Presigned, LargeUploadsAreStoredWholeAndOversizedOnesLeaveNothing) {
  constexpr size_t kLimit = 4 << 20;
  // Writing on after the service has refused and closed must fail as an error, not end this process.
  std::signal(SIGPIPE, SIG_IGN);
  ServiceProcess service(options({"--max-object-bytes", std::to_string(kLimit)}));
  Api api(service, register_account(service, "alice").access_token);
  std::string vault = create_vault(api);
  auto init = [&](size_t size) { return init_upload(api, vault, size); };
  auto tmp_files = [&] {
    size_t count = 0;
    for (const auto &entry : fs::directory_iterator(service.data_dir + "/objects/tmp")) count += entry.is_regular_file();
    return count;
  };

  std::string bytes(3 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + i / 4093) & 0xff);
  expect_stored_whole(service, api, vault, init(bytes.size()), bytes);
  if (HasFatalFailure()) return;

  // Declared too large: refused before anything is read. Sent in chunks with no declared size:
  // refused once the limit is passed. Either way the client may see the connection cut while it
  // still sends, instead of the answer.
  httplib::Client client(service.origin);
  auto declared = client.Put(path_of(init(1)["upload_url"]), std::string(kLimit + 1, 'x'), "application/octet-stream");
  if (declared) {
    EXPECT_EQ(declared->status, 413);
  }
  auto chunked = client.Put(path_of(init(1)["upload_url"]),
                            [sent = size_t(0)](size_t, httplib::DataSink &sink) mutable {
                              std::string piece(256 << 10, 'y');
                              if (sent >= 2 * kLimit || !sink.is_writable()) {
                                sink.done();
                                return true;
                              }
                              sent += piece.size();
                              return sink.write(piece.data(), piece.size());
                            },
                            "application/octet-stream");
  if (chunked) {
    EXPECT_EQ(chunked->status, 413);
  }
  // A cut connection can reach the client before the service has cleaned up.
  for (int wait = 0; wait < 40 && tmp_files() > 0; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(tmp_files(), 0u);
  EXPECT_EQ(count_object_files(service.data_dir), 1u);
}

// The service gathers the pieces it receives into large blocks before they reach the disk: sizes
// just around a block's edge, and more blocks than it keeps in flight, are stored whole, check out
// against their checksum and come back byte for byte.
TEST(Presigned, UploadsAroundBlockEdgesAreStoredWhole) {
  constexpr size_t kMiB = 1 << 20;
  ServiceProcess service;
  Api api(service, register_account(service, "alice").access_token);
  std::string vault = create_vault(api);
  for (size_t size : {size_t(1), kMiB - 1, kMiB, kMiB + 1, 9 * kMiB + 4093}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / kMiB + size) & 0xff);
    expect_stored_whole(service, api, vault, init_upload(api, vault, size), bytes);
    if (HasFatalFailure()) return;
  }
}
