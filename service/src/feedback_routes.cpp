/*
 * Registers two POST routes that validate feedback and hand it to store_feedback, answering 201
 * with an empty object. The JSON route needs no account, while the multipart route authenticates
 * first and may carry files. Both build a FeedbackMessage and share the message and email checks.
 * Validation throws an ApiError before anything is written, and the HTTP server turns that into
 * the response.
 */
#include "feedback_routes.h"

#include <cctype>
#include <map>
#include <set>

#include "encoding.h"
#include "feedback_store.h"
#include "json_fields.h"

namespace {

constexpr size_t kMaxMessageCharacters = 4000;
constexpr size_t kMaxFiles = 3;
constexpr size_t kMaxFileBytes = 5 * 1024 * 1024;
// Counted in bytes, unlike the message limit, which counts code points.
constexpr size_t kMaxFieldLength = 2048;
constexpr size_t kMaxFileNameLength = 255;

// An empty text counts as blank too, since the search then finds nothing.
bool blank(const std::string &text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Returns the message unchanged; surrounding whitespace is kept and counts towards the limit.
std::string checked_message(const std::string &message) {
  if (blank(message)) throw bad_request("The message must not be empty");
  if (utf8_code_points(message) > kMaxMessageCharacters)
    throw bad_request("The message can be at most 4000 characters");
  return message;
}

// Only the presence of "@" is checked; a missing or empty address passes.
void check_email(const std::optional<std::string> &email) {
  if (email && !email->empty() && email->find('@') == std::string::npos)
    throw bad_request("Enter a valid email address or leave it empty.");
}

// Images, PDF or plain text, by the type the sender declared (parameters such as a charset aside).
bool accepted_file_type(const std::string &declared) {
  // Without a ";" find gives npos and substr keeps the whole text. "Text/Plain ; charset=utf-8" is
  // cut to "Text/Plain ", then trimmed and lowered to "text/plain".
  std::string type = declared.substr(0, declared.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  // tolower is undefined for negative values, hence the unsigned char cast.
  for (auto &c : type) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (type == "application/pdf" || type == "text/plain") return true;
  // Vector images can carry script; only raster images are taken.
  return type.rfind("image/", 0) == 0 && type != "image/svg+xml";
}

// Sorts the parts into files and named text fields, refusing the whole form at the first bad part.
// Text is gathered in a map first, so fields may arrive in any order and duplicates are noticed.
FeedbackMessage read_form(const std::vector<FormPart> &parts) {
  static const std::set<std::string> kTextFields = {"name", "email", "subject", "message", "page_url"};
  std::map<std::string, std::string> fields;
  FeedbackMessage feedback;
  for (const auto &part : parts) {
    if (part.name == "files") {
      if (part.filename.empty()) throw bad_request("Each \"files\" part must carry a file name");
      // Tested before the file is added, so three pass and the fourth is refused.
      if (feedback.files.size() == kMaxFiles) throw too_large("At most 3 files can be attached");
      if (part.content.size() > kMaxFileBytes) throw too_large("Each file can be at most 5 MB");
      if (part.filename.size() > kMaxFileNameLength) throw bad_request("A file name is too long");
      if (!accepted_file_type(part.content_type))
        throw bad_request("Only images, PDF or text files can be attached");
      feedback.files.push_back({part.filename, part.content_type, part.content});
      continue;
    }
    if (!kTextFields.count(part.name)) throw bad_request("Unknown form field \"" + part.name + "\"");
    if (!part.filename.empty()) throw bad_request("Field \"" + part.name + "\" must be text, not a file");
    // A UTF-8 code point takes at most 4 bytes, so 16000 bytes leave room for the longest allowed
    // message; checked_message later counts the characters exactly.
    if (part.content.size() > (part.name == "message" ? kMaxMessageCharacters * 4 : kMaxFieldLength))
      throw bad_request("Field \"" + part.name + "\" is too long");
    // emplace keeps the first value and reports false when the name is already there.
    if (!fields.emplace(part.name, part.content).second)
      throw bad_request("Field \"" + part.name + "\" is sent twice");
  }
  // Treats an empty field like an absent one, so blank form inputs are not stored.
  auto field = [&](const char *key) -> std::optional<std::string> {
    auto found = fields.find(key);
    if (found == fields.end() || found->second.empty()) return std::nullopt;
    return found->second;
  };
  // A missing message becomes an empty text, which checked_message refuses.
  feedback.message = checked_message(field("message").value_or(""));
  feedback.subject = field("subject");
  feedback.name = field("name");
  feedback.email = field("email");
  feedback.page_url = field("page_url");
  check_email(feedback.email);
  return feedback;
}

}  // namespace

// The handlers keep a reference to ctx, so it must outlive the router.
void register_feedback_routes(Router &router, ServiceContext &ctx) {
  // Public: any bearer token that comes along is ignored.
  router.add("POST", "/api/public/marketing/feedback", BodyKind::json, [&ctx](ApiRequest &req, auto &res) {
    Json body = req.json();
    JsonFields fields(body, {"message", "subject", "name", "email", "page_url", "turnstile_token"});
    FeedbackMessage feedback;
    feedback.message = checked_message(fields.string("message", kMaxMessageCharacters * 4));
    feedback.subject = fields.optional_string("subject", kMaxFieldLength);
    feedback.name = fields.optional_string("name", kMaxFieldLength);
    feedback.email = fields.optional_string("email", kMaxFieldLength);
    feedback.page_url = fields.optional_string("page_url", kMaxFieldLength);
    fields.optional_string("turnstile_token");  // no bot check is configured
    check_email(feedback.email);
    store_feedback(ctx.settings.data_dir, feedback, ctx.now_text());
    send_json(res, 201, Json::object());
  });

  router.add("POST", "/api/auth/feedback", BodyKind::multipart, [&ctx](ApiRequest &req, auto &res) {
    auto account = ctx.authenticate(req);
    // The server has already read the parts, within its form size limit, before this handler runs.
    FeedbackMessage feedback = read_form(req.form_parts);
    // The id comes from the authenticated account; a form field of that name would be refused by
    // read_form as unknown.
    feedback.account_id = account.id;
    store_feedback(ctx.settings.data_dir, feedback, ctx.now_text());
    send_json(res, 201, Json::object());
  });
}
