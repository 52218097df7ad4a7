#pragma once

#include <filesystem>
#include <string_view>

#include <sys/types.h>

#include "local_store/store_error.hpp"

namespace qls::local_store {

// The temporary file beside `target` that an atomic write goes through: the
// target with its extension replaced by "tmp-" and a fresh UUID.
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

// Replaces `target` with `bytes` so that a crash leaves it whole, old or new:
// creates its folder (private) when missing, writes and flushes a new
// temporary file beside it, renames that over the target and flushes the
// folder. A failed write or rename removes the temporary file.
StoreStatus write_atomic(const std::filesystem::path& target, std::string_view bytes, mode_t mode = 0600);

}  // namespace qls::local_store
