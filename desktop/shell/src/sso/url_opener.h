#pragma once

#include <string>

namespace qls::sso {

// Opens an address with the system's default handler (the browser).
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the handler reported that it started.
  virtual bool open(const std::string& url) = 0;
};

// The desktop's default handler for the address's scheme, started directly
// (no shell reads the address).
class SystemUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

}  // namespace qls::sso
