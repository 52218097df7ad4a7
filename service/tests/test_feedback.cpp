// Feedback over real HTTP: the public JSON form and the signed-in multipart form with files,
// stored on disk where the maker (and these tests) read them; bad bodies are refused whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "service_process.h"

namespace fs = std::filesystem;

namespace {

const std::string kBoundary = "qlsBoundary7MA4YWxkTrZu0gW";
// Built from kBoundary during static initialization, so it has to stay below it in this file.
const std::string kFormType = "multipart/form-data; boundary=" + kBoundary;

struct Part {
  std::string name, content, filename, content_type;
};

// Writes the parts as they go over the wire. An empty filename makes a plain field and an empty
// content type leaves out that header line. With closed set to false the final delimiter is
// missing, which is how a body that simply stops is made.
std::string form_body(const std::vector<Part> &parts, bool closed = true) {
  std::string body;
  for (const auto &part : parts) {
    body += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
    if (!part.filename.empty()) body += "; filename=\"" + part.filename + "\"";
    body += "\r\n";
    if (!part.content_type.empty()) body += "Content-Type: " + part.content_type + "\r\n";
    // The first line break ends the part's headers. The one after the content belongs to the next
    // delimiter, so a file of 12 bytes is received as exactly 12.
    body += "\r\n" + part.content + "\r\n";
  }
  if (closed) body += "--" + kBoundary + "--\r\n";
  return body;
}

Part text(const std::string &name, const std::string &value) { return {name, value, "", ""}; }
// The name given here is the filename; the form field is "files" for each upload, which is what
// lets several files share one field.
Part file(const std::string &name, size_t size, const std::string &type = "image/png") {
  return {"files", std::string(size, 'x'), name, type};
}

std::string read_all(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every stored message, as its message.json.
std::vector<Json> stored(const ServiceProcess &service) {
  std::vector<Json> messages;
  fs::path root = fs::path(service.data_dir) / "feedback";
  // Nothing stored may mean that the folder does not exist, and directory_iterator would throw on
  // it.
  if (!fs::exists(root)) return messages;
  for (const auto &entry : fs::directory_iterator(root)) {
    // Folders with this prefix are not counted as messages, so they are skipped before
    // message.json is opened.
    if (entry.path().filename().string().rfind("tmp-", 0) == 0) continue;
    Json message = Json::parse(read_all(entry.path() / "message.json"));
    // "folder" is added here and is not part of the stored file; tests use it to reach the uploads
    // beside message.json. Directory order is unspecified, so tests index into the result only
    // after checking that it holds one message.
    message["folder"] = entry.path().string();
    messages.push_back(message);
  }
  return messages;
}

// Members are initialized in declaration order: the service must be running before the account is
// registered, and the account must exist before its token is handed to api.
struct Fixture {
  ServiceProcess service;
  Account account = register_account(service, "fern");
  Api api{service, account.access_token};

  Reply send_form(const std::string &body, const std::string &type = kFormType) {
    return api.send("POST", "/api/auth/feedback", body, type);
  }
};

}  // namespace

TEST(Feedback, PublicMessageIsStoredEvenWithAStaleBearerToken) {
  Fixture f;
  // The public form must ignore a bearer token it cannot verify rather than answer 401, and the
  // message is then stored without an account.
  Api stale(f.service, "not-a-token");
  Reply reply = stale.post("/api/public/marketing/feedback",
                           {{"message", "Lovely app"}, {"subject", "App feedback (pre-login)"}, {"email", "a@b.c"}});
  ASSERT_EQ(reply.status, 201) << reply.body;
  auto messages = stored(f.service);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["message"], "Lovely app");
  EXPECT_EQ(messages[0]["email"], "a@b.c");
  EXPECT_FALSE(messages[0].contains("account_id"));
}

TEST(Feedback, PublicMessageRefusals) {
  Fixture f;
  const std::string four_thousand(4000, 'a');
  // Exactly 4000 characters is accepted, which together with the 4001 case below pins the limit as
  // inclusive.
  EXPECT_EQ(Api(f.service).post("/api/public/marketing/feedback", {{"message", four_thousand}}).status, 201);
  struct Case {
    const char *what;
    Json body;
  };
  for (const auto &c : std::vector<Case>{
           {"no message", Json::object()},
           {"blank message", {{"message", "   "}}},
           {"4001 characters", {{"message", four_thousand + "b"}}},
           {"an e-mail without @", {{"message", "hi"}, {"email", "nobody"}}},
           {"an unknown member", {{"message", "hi"}, {"rating", 5}}},
       }) {
    Reply reply = Api(f.service).post("/api/public/marketing/feedback", c.body);
    EXPECT_EQ(reply.status, 400) << c.what;
    EXPECT_FALSE(reply.json().value("error", "").empty()) << c.what;
  }
  // The single message is the accepted one from the start of the test; none of the refused bodies
  // added another.
  EXPECT_EQ(stored(f.service).size(), 1u);
}

TEST(Feedback, SignedInFormKeepsFieldsAndFiles) {
  Fixture f;
  // The image is exactly 5 MiB (5242880 bytes) and there are three files, so this form sits on
  // both upper limits that the refusal test crosses by one.
  Reply reply = f.send_form(form_body({text("name", "Fern"), text("email", "fern@example.org"),
                                       text("message", "The export hangs"), text("page_url", "http://x/vaults"),
                                       file("shot.png", 5 * 1024 * 1024), file("notes.txt", 12, "text/plain"),
                                       file("spec.pdf", 3, "application/pdf")}));
  ASSERT_EQ(reply.status, 201) << reply.body;
  auto messages = stored(f.service);
  ASSERT_EQ(messages.size(), 1u);
  const Json &m = messages[0];
  EXPECT_EQ(m["message"], "The export hangs");
  EXPECT_EQ(m["name"], "Fern");
  EXPECT_EQ(m["page_url"], "http://x/vaults");
  EXPECT_TRUE(m["account_id"].is_string());
  ASSERT_EQ(m["files"].size(), 3u);
  EXPECT_EQ(m["files"][0]["name"], "shot.png");
  EXPECT_EQ(m["files"][0]["size_bytes"], 5 * 1024 * 1024);
  EXPECT_EQ(m["files"][1]["content_type"], "text/plain");
  // stored_as is a name relative to the message's folder and need not equal the name the sender
  // gave, so the bytes are looked up through it.
  EXPECT_EQ(read_all(fs::path(m["folder"].get<std::string>()) / m["files"][1]["stored_as"].get<std::string>()),
            std::string(12, 'x'));
}

TEST(Feedback, SignedInFormRefusalsStoreNothing) {
  Fixture f;
  const std::string valid_message = form_body({text("message", "hello")});
  struct Case {
    const char *what;
    std::string body;
    std::string type;
    int status;
  };
  // Too many or too large files answer 413, everything else 400. The closing delimiter line is 32
  // characters long, so cutting 12 from the end leaves a delimiter broken off inside the boundary
  // text. That differs from the next case, where the delimiter is absent altogether.
  for (const auto &c : std::vector<Case>{
           {"a fourth file",
            form_body({text("message", "m"), file("1.png", 1), file("2.png", 1), file("3.png", 1), file("4.png", 1)}),
            kFormType, 413},
           {"a file over 5 MiB", form_body({text("message", "m"), file("big.png", 5 * 1024 * 1024 + 1)}), kFormType, 413},
           {"a file of another type", form_body({text("message", "m"), file("run.sh", 4, "application/x-sh")}), kFormType, 400},
           {"a vector image", form_body({text("message", "m"), file("x.svg", 4, "image/svg+xml")}), kFormType, 400},
           {"no message", form_body({text("name", "n")}), kFormType, 400},
           {"a blank message", form_body({text("message", "  ")}), kFormType, 400},
           {"4001 characters", form_body({text("message", std::string(4001, 'a'))}), kFormType, 400},
           {"an unknown field", form_body({text("message", "m"), text("rating", "5")}), kFormType, 400},
           {"a message sent twice", form_body({text("message", "m"), text("message", "n")}), kFormType, 400},
           {"a truncated body", valid_message.substr(0, valid_message.size() - 12), kFormType, 400},
           {"a body without its closing boundary", form_body({text("message", "m")}, false), kFormType, 400},
           {"no boundary", valid_message, "multipart/form-data", 400},
           {"JSON instead of a form", R"({"message":"m"})", "application/json", 400},
       }) {
    Reply reply = f.send_form(c.body, c.type);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    EXPECT_FALSE(reply.json().value("error", "").empty()) << c.what;
    // cpp-httplib fills this header when an exception escapes a handler, so an empty value shows
    // that the refusal was a deliberate answer.
    EXPECT_EQ(reply.header("EXCEPTION_WHAT"), "") << c.what;
  }
  // Checked before the valid form below is sent, since that one does store a message.
  EXPECT_TRUE(stored(f.service).empty());
  // The service still answers on a fresh connection after every refusal.
  EXPECT_EQ(f.send_form(valid_message).status, 201);
}

TEST(Feedback, SignedInFormNeedsASession) {
  Fixture f;
  Api anonymous(f.service);
  EXPECT_EQ(anonymous.send("POST", "/api/auth/feedback", form_body({text("message", "m")}), kFormType).status, 401);
  EXPECT_TRUE(stored(f.service).empty());
}

TEST(Feedback, FormDataSentToAJsonEndpointIsA400) {
  Fixture f;
  // A JSON route has to turn a body it cannot parse into an ordinary error answer, not an escaped
  // exception.
  Reply reply = f.api.send("POST", "/api/mindmaps", form_body({text("message", "m")}), kFormType);
  EXPECT_EQ(reply.status, 400) << reply.body;
  EXPECT_FALSE(reply.json().value("error", "").empty());
  EXPECT_EQ(reply.header("EXCEPTION_WHAT"), "");
}
