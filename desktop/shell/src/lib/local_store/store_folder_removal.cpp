/*
 * Deletes a store folder by removing only names the store uses, and leaves everything else in
 * place. The folder counts as a store only if it holds a regular meta.json. Folders are opened
 * once and entries are then removed relative to those handles, so a path swapped in between does
 * not redirect the work. The order is the vault files, the other store files, meta.json, and last
 * the folders if empty.
 */
#include "local_store/store_folder_removal.hpp"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "local_store/file_ops.hpp"

namespace qls::local_store {
namespace {

// O_NOFOLLOW makes opening fail when the last part of the name is a symbolic link, and O_DIRECTORY
// when it is not a folder.
constexpr int open_folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Owns one folder descriptor and closes it on leaving the scope. A failed open leaves a negative
// value, which callers test through get.
class FolderHandle {
 public:
  FolderHandle(int parent, const char* name) : fd_(::openat(parent, name, open_folder_flags)) {}
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The first mark may stand anywhere in the name, the second only at its end: "index.json.tmp-1"
// and "index.json.rotation-new" both match.
bool is_scratch_file(std::string_view name) {
  return name.find(".tmp-") != std::string_view::npos || ends_with(name, ".rotation-new");
}

bool is_vaults_file(std::string_view name) {
  return name == "index.json" || ends_with(name, ".md") || ends_with(name, ".bin") || is_scratch_file(name);
}

// Names of the entries of an open folder that are not folders themselves.
StoreResult<std::vector<std::string>> file_names(int folder_fd, const fs::path& folder) {
  // closedir also closes the descriptor it was given, so the listing works on a duplicate and the
  // caller's handle stays open.
  const int listing_fd = ::dup(folder_fd);
  if (listing_fd < 0) return StoreError::system("cannot list", folder, errno);
  DIR* listing = ::fdopendir(listing_fd);
  if (!listing) {
    ::close(listing_fd);
    return StoreError::system("cannot list", folder, errno);
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    struct stat info {};
    // Links are not followed, so a link to a folder is listed like a file, and removing it leaves
    // its target untouched. Entries that cannot be examined are passed over.
    if (::fstatat(folder_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  return names;
}

StoreStatus remove_entry(int folder_fd, const fs::path& folder, const std::string& name) {
  const auto path = folder / name;
  if (const int injected = fault_before(FileStep::remove, path)) {
    return StoreError::system("cannot remove", path, injected);
  }
  // An entry that is already gone counts as removed.
  if (::unlinkat(folder_fd, name.c_str(), 0) != 0 && errno != ENOENT) {
    return StoreError::system("cannot remove", path, errno);
  }
  return done();
}

template <class Keep>
StoreStatus remove_matching(int folder_fd, const fs::path& folder, Keep matches) {
  // The names are collected before the first removal, so the folder does not change while it is
  // being listed.
  auto names = file_names(folder_fd, folder);
  if (!names) return names.error();
  for (const auto& name : names.value()) {
    if (!matches(name)) continue;
    if (auto removed = remove_entry(folder_fd, folder, name); !removed) return removed;
  }
  return done();
}

// Removes an empty folder; one that still holds something stays.
StoreStatus remove_if_empty(int parent_fd, const fs::path& folder, const char* name) {
  // A non-zero result is an error number and is reported as if the call itself had failed.
  if (const int injected = fault_before(FileStep::remove, folder)) {
    return StoreError::system("cannot remove", folder, injected);
  }
  // Still filled, already gone and not a folder are all accepted outcomes; other errors are
  // reported.
  if (::unlinkat(parent_fd, name, AT_REMOVEDIR) != 0 && errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT &&
      errno != ENOTDIR) {
    return StoreError::system("cannot remove", folder, errno);
  }
  return done();
}

}  // namespace

StoreStatus remove_store_folder(const fs::path& folder) {
  // A bare name such as "store" has no parent path, so the current folder is opened instead.
  const auto parent = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
  const auto name = folder.filename();
  // A missing folder is a success, so deletion can be repeated.
  if (entry_kind(folder) == EntryKind::missing) return done();

  FolderHandle parent_handle(AT_FDCWD, parent.c_str());
  if (parent_handle.get() < 0) return StoreError::system("cannot open folder", parent, errno);
  FolderHandle store(parent_handle.get(), name.c_str());
  struct stat meta {};
  // The handle is tested first, since fstatat needs an open folder. A link named meta.json does
  // not count.
  const bool is_store = store.get() >= 0 && ::fstatat(store.get(), "meta.json", &meta, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISREG(meta.st_mode);
  if (!is_store) return StoreError::io("not a vault store folder");

  {
    // The inner scope closes this handle before the folder is removed. Without a vaults folder the
    // step is skipped.
    FolderHandle vaults(store.get(), "vaults");
    if (vaults.get() >= 0) {
      if (auto removed = remove_matching(vaults.get(), folder / "vaults", is_vaults_file); !removed) return removed;
    }
  }
  auto removed = remove_matching(store.get(), folder, [](std::string_view entry) {
    return entry == "index_mac_key.json" || is_scratch_file(entry);
  });
  // Removed after the other files because it marks the folder as a store: if an earlier step
  // fails, a later attempt still recognises it.
  if (removed) removed = remove_entry(store.get(), folder, "meta.json");
  // The inner folder goes first, since its parent cannot be empty while it exists. If foreign
  // files keep either folder in place, the result is still success.
  if (removed) removed = remove_if_empty(store.get(), folder / "vaults", "vaults");
  if (removed) removed = remove_if_empty(parent_handle.get(), folder, name.c_str());
  return removed;
}

}  // namespace qls::local_store
