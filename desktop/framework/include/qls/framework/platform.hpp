#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qls/framework/app_handle.hpp"

namespace qls::fw {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // row by row, four bytes per pixel
};

// What plugins need of the windowing system.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual Dialogs& dialogs() = 0;
  // Hands an address to the system's default handler; true when it started.
  virtual bool open_with_default_handler(const std::string& address) = 0;
  // Reads the clipboard's picture and calls `done` later on the main thread.
  virtual void read_clipboard_image(std::function<void(std::optional<RgbaImage>)> done) = 0;
  virtual bool set_webview_zoom(const std::string& window_label, double level) = 0;
};

// Images a page holds by resource id, for one web view. Cleared when a new page loads.
class ImageResources {
 public:
  std::uint32_t add(RgbaImage image);
  const RgbaImage* find(std::uint32_t id) const;
  bool remove(std::uint32_t id);
  void clear();

 private:
  std::map<std::uint32_t, RgbaImage> images_;
  std::uint32_t next_id_ = 1;
};

}  // namespace qls::fw
