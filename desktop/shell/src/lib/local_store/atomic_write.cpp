/*
 * Chains the file_ops steps into one replacement, stopping at the first failure; the bytes must be
 * flushed before the rename makes them visible, and the folder is flushed last so that the rename
 * itself lasts.
 */
#include "local_store/atomic_write.hpp"

#include "local_store/file_ops.hpp"
#include "local_store/uuid.hpp"

namespace qls::local_store {

std::filesystem::path temporary_path_for(const std::filesystem::path& target) {
  auto temporary = target;
  // For `index.json` this gives `index.tmp-<uuid>` in the same folder, which the rename needs, as
  // it cannot cross file systems.
  temporary.replace_extension("tmp-" + new_uuid_v4());
  return temporary;
}

StoreStatus write_atomic(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
  // Empty for a bare file name; sync_folder then flushes the current folder.
  const auto folder = target.parent_path();
  if (!folder.empty()) {
    if (auto made = make_private_folders(folder); !made) return made;
  }
  const auto temporary = temporary_path_for(target);
  if (auto written = write_new_file(temporary, bytes, mode); !written) return written;
  if (auto renamed = rename_over(temporary, target); !renamed) {
    (void)remove_file(temporary);
    return renamed;
  }
  return sync_folder(folder);
}

}  // namespace qls::local_store
