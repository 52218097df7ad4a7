#pragma once
// Serves the web build like its static host: files as they are, the `_headers` rules chosen by
// request path, a real uncacheable 404 for a missing file under /assets/, and index.html with
// 200 for every other path that is not a file, so client-side routes survive a reload.
#include <httplib.h>

#include <string>
#include <utility>
#include <vector>

class WebRoot {
 public:
  explicit WebRoot(std::string root);
  // `segments` are the decoded path segments of the request.
  void serve(const std::string &request_path, const std::vector<std::string> &segments,
             httplib::Response &res) const;

 private:
  struct HeaderRule {
    std::string pattern;
    std::vector<std::pair<std::string, std::string>> headers;
  };
  void load_header_rules();
  void apply_header_rules(const std::string &request_path, httplib::Response &res) const;
  bool send_file(const std::string &relative, httplib::Response &res) const;

  std::string root_;
  std::string real_root_;
  std::vector<HeaderRule> rules_;
};
