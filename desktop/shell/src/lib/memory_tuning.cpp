/*
 * Sets glibc malloc limits: 64 MiB for separate mappings, 256 MiB of free heap top before
 * trimming.
 */
#include "memory_tuning.hpp"

#include <malloc.h>

namespace qls::shell {

void keep_large_freed_blocks() {
  constexpr int mmap_threshold_bytes = 64 * 1024 * 1024;
  constexpr int trim_threshold_bytes = 256 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, mmap_threshold_bytes);
  mallopt(M_TRIM_THRESHOLD, trim_threshold_bytes);
}

}  // namespace qls::shell
