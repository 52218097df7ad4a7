// Bad input: malformed JSON, wrong types, oversize bodies, path tricks in ids and unknown fields
// each get a clear 4xx {error}; the process keeps running and nothing stored changes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "service_process.h"

// Sends a table of bad requests from a signed-in account, then compares the stored vault with its
// state before. The size limits are lowered so that oversize bodies stay small.
TEST(BadInput, RefusedClearlyWithoutHarm) {
  ServiceProcess service(options({"--max-json-bytes", "8192", "--max-object-bytes", "65536"}));
  Account alice = register_account(service, "alice");
  Api api(service, alice.access_token);
  std::string vault = create_vault(api);
  save_vault(api, vault, "precious", envelope());
  std::string base = "/api/mindmaps/" + vault;
  // Taken after the save, so that the comparison at the end covers the finished state of the
  // vault.
  Json before = api.get(base).json();

  struct Case {
    const char *name;
    std::string method, path, body, content_type;
    int status;
  };
  // Well-formed JSON with a known field, so its size is all that is wrong: 9000 characters of
  // token already exceed the limit of 8192 bytes.
  std::string big_json = R"({"refresh_token":")" + std::string(9000, 'x') + "\"}";
  // Ids that decode to odd text, such as "../" or a quote, are merely unknown and give 404, while
  // escapes that cannot be decoded, such as %zz, give 400. The blob of 70000 bytes exceeds its
  // limit of 65536, and 1e400 is beyond the range of a double.
  Case cases[] = {
      {"malformed JSON", "POST", "/api/mindmaps", "{\"title_encrypted\":", "application/json", 400},
      {"JSON array body", "PUT", base + "/meta", "[1,2]", "application/json", 400},
      {"wrong type", "PUT", base + "/meta", R"({"max_versions":"ten"})", "application/json", 400},
      {"null where text is needed", "POST", "/api/auth/login", R"({"username":null,"auth_token":"x"})", "application/json", 400},
      {"huge number", "PUT", base + "/meta", R"({"max_versions":1e400})", "application/json", 400},
      {"unknown field", "PUT", base + "/meta", R"({"vault_colour":"#000000"})", "application/json", 400},
      {"unknown login field", "POST", "/api/auth/login", R"({"username":"alice","auth_token":"x","remember":true})", "application/json", 400},
      {"oversize JSON", "POST", "/api/auth/refresh", big_json, "application/json", 413},
      {"oversize blob", "POST", base + "/upload", std::string(70000, 'b'), "application/octet-stream", 413},
      {"dot segments in id", "GET", "/api/mindmaps/..%2F..%2Fservice.db", "", "", 404},
      {"traversal in version id", "GET", base + "/blob?version_id=..%2F..%2Fservice.db", "", "", 404},
      {"quote in id", "GET", "/api/mindmaps/1'%20OR%20'1'%3D'1", "", "", 404},
      {"quote in version id", "DELETE", base + "/versions/1'%20OR%20'1'%3D'1", "", "", 404},
      {"NUL in id", "GET", "/api/mindmaps/abc%00def", "", "", 404},
      {"malformed escape", "GET", "/api/mindmaps/%zz", "", "", 400},
      {"malformed query", "GET", "/api/auth/salt?username=%G1", "", "", 400},
      {"unknown API path", "GET", "/api/nothing/here", "", "", 404},
      {"empty upload", "POST", base + "/upload", "", "application/octet-stream", 400},
  };
  for (const auto &c : cases) {
    Reply reply = api.send(c.method, c.path, c.body, c.content_type);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    Json error = reply.json();
    ASSERT_TRUE(error.is_object()) << c.name;
    // The type is tested first because get<std::string>() throws on a value that is not a string.
    EXPECT_TRUE(error["error"].is_string() && !error["error"].get<std::string>().empty()) << c.name;
    EXPECT_TRUE(error["code"].is_string()) << c.name;
  }
  EXPECT_TRUE(service.running());
  // Several cases aim at this vault's metadata, so any partly applied change would show up here.
  EXPECT_EQ(api.get(base).json(), before);
  EXPECT_EQ(api.get(base + "/blob").body, "precious");
  // The refused creations must not have left a second vault behind.
  EXPECT_EQ(api.get("/api/mindmaps").json().size(), 1u);

  // A version id holding a blank and a slash round-trips as opaque text (here: not found).
  EXPECT_EQ(api.get(base + "/blob?version_id=a%20b%2Fc").status, 404);
  EXPECT_EQ(api.get("/api/auth/salt?username=alice").status, 200);
}

// Talks to the service over a plain socket, because the request has to announce more bytes than it
// sends.
TEST(BadInput, OversizeBodyAnswersBeforeTheRestArrives) {
  ServiceProcess service(options({"--max-object-bytes", "1024"}));
  Api api(service, register_account(service, "alice").access_token);
  std::string vault = create_vault(api);

  // Announce a large body but send only a little of it: the answer must come anyway.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port and address go into the structure in network byte order.
  address.sin_port = htons(uint16_t(service.port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  // The announced 1048576 bytes exceed the limit of 1024, but the 1000 bytes really sent do not. A
  // 413 can therefore only come from the Content-Length header and not from counting what arrived.
  std::string request = "POST /api/mindmaps/" + vault + "/upload HTTP/1.1\r\nHost: x\r\n"
                        "Authorization: Bearer " + api.token + "\r\n"
                        "Content-Type: application/octet-stream\r\nContent-Length: 1048576\r\n\r\n" +
                        std::string(1000, 'z');
  // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
  // could end the whole test program.
  ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
  // If the service waited for the rest of the body, recv would give up after 10 seconds and the
  // test would fail instead of hanging.
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string answer;
  char buffer[4096];
  // Reads up to the closing brace of the error object and does not wait for the connection to
  // close. A close gives 0 and a timeout gives -1; both leave the loop, and the checks run on what
  // has arrived.
  while (answer.find("}") == std::string::npos) {
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    answer.append(buffer, size_t(got));
  }
  close(fd);
  // rfind with position 0 can only match at the very start, so this tests for a prefix.
  EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
  EXPECT_NE(answer.find("\"too_large\""), std::string::npos) << answer;
  EXPECT_TRUE(service.running());
  // The bytes that did arrive must not have become a version.
  EXPECT_EQ(api.get("/api/mindmaps/" + vault + "/versions").json().size(), 0u);
}

namespace {

// Sends `request` on a fresh connection and answers all that comes back until the service closes it.
std::string raw_exchange(int port, const std::string &request) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) return "";
  // The result is not checked; a request that failed to go out shows up as a missing answer in the
  // caller's checks.
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  // Longer than the 10 seconds used above, since the service may first have to give up waiting for
  // a body before it answers.
  timeval timeout{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string answer;
  char buffer[4096];
  // Ends when the service closes the connection or the timeout strikes, and in both cases returns
  // whatever was collected.
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(got));
  close(fd);
  return answer;
}

}  // namespace

// Covers bodies the service cannot read as the route expects. Each must end in a plain JSON error,
// with no trace of an internal exception in header, body or log.
TEST(BadInput, UnreadableBodiesAreRefusedWithoutExceptionText) {
  ServiceProcess service(options({"--max-json-bytes", "8192", "--max-object-bytes", "65536"}));
  Account alice = register_account(service, "alice");
  Api api(service, alice.access_token);
  std::string vault = create_vault(api);
  save_vault(api, vault, "precious", envelope());
  std::string base = "/api/mindmaps/" + vault;

  const std::string boundary = "qlsBoundary7MA4YWxk";
  // Builds a form with a single part. Each delimiter line is the boundary with two dashes in
  // front, and two more after the last one close the form.
  auto multipart = [&](const std::string &content) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\n" + content +
           "\r\n--" + boundary + "--\r\n";
  };
  const std::string form_type = "multipart/form-data; boundary=" + boundary;
  struct Case {
    const char *name;
    std::string method, path, body, content_type;
    int status;
  };
  // The order of checks shows in the statuses: a form that is too large gives 413 and one for an
  // unknown path gives 404, not the 400 that other forms get. The text/plain case carries
  // well-formed JSON, so its content type is the reason for refusal.
  Case cases[] = {
      {"well-formed multipart on a JSON route", "POST", "/api/mindmaps", multipart("hello"), form_type, 400},
      {"multipart on a public JSON route", "POST", "/api/auth/login", multipart("hello"), form_type, 400},
      {"multipart without a boundary", "POST", "/api/auth/refresh", multipart("hello"), "multipart/form-data", 400},
      {"multipart with a broken part", "PUT", base + "/meta", "--" + boundary + "\r\nnot a header\r\n\r\nx", form_type, 400},
      {"multipart on a byte route", "POST", base + "/upload", multipart("bytes"), form_type, 400},
      {"oversized multipart", "POST", "/api/mindmaps", multipart(std::string(9000, 'm')), form_type, 413},
      {"truncated JSON", "POST", "/api/auth/login", R"({"username":"alice","auth_tok)", "application/json", 400},
      {"JSON sent as text", "PUT", base + "/meta", R"({"max_versions":3})", "text/plain", 400},
      {"a form sent to a JSON route", "POST", "/api/auth/refresh", "refresh_token=abc", "application/x-www-form-urlencoded", 400},
      {"multipart on an unknown path", "POST", "/api/nothing/here", multipart("x"), form_type, 404},
  };
  for (const auto &c : cases) {
    Reply reply = api.send(c.method, c.path, c.body, c.content_type);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    // An exception's message must not reach the client in a header either.
    EXPECT_EQ(reply.header("EXCEPTION_WHAT"), "") << c.name;
    // bad_function_call is what calling an empty std::function throws.
    EXPECT_EQ(reply.body.find("bad_function_call"), std::string::npos) << c.name;
    Json error = reply.json();
    ASSERT_TRUE(error.is_object()) << c.name << ": " << reply.body;
    EXPECT_TRUE(error["error"].is_string() && !error["error"].get<std::string>().empty()) << c.name;
  }

  // A body that stops before its announced length is refused once the service stops waiting for
  // the rest, not handed on cut short.
  std::string cut_short = R"({"max_versions":3})";
  // raw_exchange keeps the connection open without sending more, which leaves it to the service to
  // stop waiting.
  std::string answer = raw_exchange(
      service.port, "PUT " + base + "/meta HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + api.token +
                        "\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n" + cut_short);
  EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
  EXPECT_EQ(answer.find("EXCEPTION_WHAT"), std::string::npos) << answer;

  EXPECT_TRUE(service.running());
  EXPECT_EQ(api.get("/api/health").status, 200);
  EXPECT_EQ(api.get(base + "/blob").body, "precious");
  // Read last, so that the log covers all the requests above.
  EXPECT_EQ(service.log().find("bad_function_call"), std::string::npos);
}
