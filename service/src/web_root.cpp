/*
 * Turns decoded path segments into a file under the resolved root and fills the response with its
 * bytes, content type and matching header rules. The constructor resolves the root and parses the
 * rules once, so rules edited on disk need a new object. send_file leaves the response untouched
 * when it fails, which lets serve go on to its next choice. Header rules are applied last, after a
 * file has been loaded, so they can override what send_file set.
 */
#include "web_root.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>

#include "test_hooks.h"

namespace {

std::string content_type_for(const std::string &path) {
  static const std::map<std::string, std::string> types = {
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"ico", "image/x-icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"md", "text/markdown; charset=utf-8"},
      {"txt", "text/plain; charset=utf-8"},
      {"wasm", "application/wasm"},
      {"pdf", "application/pdf"},
      {"xml", "application/xml"},
  };
  auto dot = path.rfind('.');
  auto slash = path.rfind('/');
  // A dot before the last slash belongs to a folder name: in "v1.2/readme" the dot is at 2 and the
  // slash at 4, so there is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return "application/octet-stream";
  // The lookup is case-sensitive, so "logo.PNG" is sent as application/octet-stream.
  auto found = types.find(path.substr(dot + 1));
  return found == types.end() ? "application/octet-stream" : found->second;
}

std::string trim(const std::string &text) {
  // getline leaves the carriage return of a CRLF file on the line, so it is stripped like a blank.
  auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  auto end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

WebRoot::WebRoot(std::string root) : root_(std::move(root)) {
  char resolved[PATH_MAX];
  // If the folder cannot be resolved, real_root_ stays empty and send_file refuses every request.
  if (realpath(root_.c_str(), resolved)) real_root_ = resolved;
  load_header_rules();
}

void WebRoot::load_header_rules() {
  std::ifstream file(root_ + "/_headers");
  std::string line;
  while (std::getline(file, line)) {
    if (trim(line).empty() || trim(line)[0] == '#') continue;
    // An unindented line opens a rule with its path pattern; indented lines below it add headers
    // to that rule.
    if (line[0] != ' ' && line[0] != '\t') {
      rules_.push_back({trim(line), {}});
      continue;
    }
    // Only the first colon splits, so " Link: a:b" gives "Link" and "a:b". Header lines before any
    // pattern are dropped.
    auto colon = line.find(':');
    if (rules_.empty() || colon == std::string::npos) continue;
    rules_.back().headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
}

void WebRoot::apply_header_rules(const std::string &request_path, httplib::Response &res) const {
  for (const auto &rule : rules_) {
    if (!glob_match(rule.pattern, request_path)) continue;
    // A later rule replaces what an earlier one said about the same header.
    for (const auto &[name, value] : rule.headers) {
      // set_header adds to a multimap, so without the erase a repeated name would be sent twice.
      res.headers.erase(name);
      res.set_header(name, value);
    }
  }
}

bool WebRoot::send_file(const std::string &relative, httplib::Response &res) const {
  if (real_root_.empty()) return false;
  std::string path = real_root_ + "/" + relative;
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return false;
  std::string real = resolved;
  // Symlinks may not lead outside the web root.
  if (real.compare(0, real_root_.size() + 1, real_root_ + "/") != 0) return false;
  int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // A directory can be opened read-only too, so the type check is what turns it away.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  std::string bytes(size_t(st.st_size), '\0');
  size_t done = 0;
  // read may return less than asked, so it repeats until the size from fstat is reached. A file
  // that shrinks meanwhile ends the loop early and counts as a failure.
  while (done < bytes.size()) {
    ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got <= 0) break;
    done += size_t(got);
  }
  close(fd);
  if (done != bytes.size()) return false;
  res.status = 200;
  res.body = std::move(bytes);
  res.set_header("Content-Type", content_type_for(relative));
  return true;
}

void WebRoot::serve(const std::string &request_path, const std::vector<std::string> &segments,
                    httplib::Response &res) const {
  std::string relative;
  bool plain = true;
  for (const auto &segment : segments) {
    // A decoded segment can contain a slash or zero byte that was escaped in the URL, which would
    // change the joined path.
    if (segment == "." || segment == ".." || segment.find('/') != std::string::npos ||
        segment.find('\0') != std::string::npos)
      plain = false;
    relative += (relative.empty() ? "" : "/") + segment;
  }
  bool host_file = relative == "_headers" || relative == "_redirects";
  if (plain && !relative.empty() && !host_file && send_file(relative, res)) {
    apply_header_rules(request_path, res);
    return;
  }
  if (!segments.empty() && segments[0] == "assets") {
    res.status = 404;
    res.set_content("Not found", "text/plain; charset=utf-8");
    res.set_header("Cache-Control", "no-store");
    return;
  }
  if (!send_file("index.html", res)) {
    res.status = 404;
    res.set_content("The web build is not available", "text/plain; charset=utf-8");
    res.set_header("Cache-Control", "no-store");
    return;
  }
  // Rules match the path that was requested, not "index.html".
  apply_header_rules(request_path, res);
}
