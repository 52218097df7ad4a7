#include "qls/framework/platform.hpp"

namespace qls::fw {

std::uint32_t ImageResources::add(RgbaImage image) {
  const auto id = next_id_++;
  images_.emplace(id, std::move(image));
  return id;
}

const RgbaImage* ImageResources::find(std::uint32_t id) const {
  const auto found = images_.find(id);
  return found == images_.end() ? nullptr : &found->second;
}

bool ImageResources::remove(std::uint32_t id) { return images_.erase(id) > 0; }

void ImageResources::clear() { images_.clear(); }

}  // namespace qls::fw
