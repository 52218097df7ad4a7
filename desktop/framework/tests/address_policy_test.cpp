/*
 * Pins down which addresses is_openable_address accepts, the check that decides what a page may
 * hand to the system's programs.
 */
#include <gtest/gtest.h>

#include "qls/framework/plugin.hpp"

namespace qls::fw {
namespace {

TEST(OpenableAddresses, OnlyWebMailAndTelephoneAddresses) {
  for (const char* address : {"https://example.com/a?b=c#d", "http://127.0.0.1:8787/", "HTTPS://Example.com",
                              "mailto:help@example.com", "tel:+4912345"}) {
    EXPECT_TRUE(is_openable_address(address)) << address;
  }
  // Besides foreign schemes, these cover allowed schemes with a missing host, missing slashes, a
  // space, a trailing newline or nothing after the colon.
  for (const char* address : {"file:///etc/passwd", "/usr/bin/xterm", "smb://h/s", "javascript:x", "x; rm -rf ~",
                              "https://", "https:///path", "http:example.com", "https://a b.com",
                              "https://example.com/\n", "mailto:", "", "data:text/html,x", "ftp://example.com"}) {
    EXPECT_FALSE(is_openable_address(address)) << address;
  }
}

}  // namespace
}  // namespace qls::fw
