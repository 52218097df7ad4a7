#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "local_store/store_error.hpp"

// The file-system steps of the local store and the file bridge. Every change
// goes through here, so a test can watch the steps, fail one, or stop the
// process at one.
namespace qls::local_store {

namespace fs = std::filesystem;

enum class FileStep { make_folder, create_file, write_file, sync_file, rename, sync_folder, remove };

const char* file_step_name(FileStep step);

// Called before each change with the step and its path; a non-zero answer is
// an errno with which that step then fails. Only tests install one.
using FaultSeam = std::function<int(FileStep, const fs::path&)>;
void set_fault_seam(FaultSeam seam);

// What lies at a path, without following a final symbolic link.
enum class EntryKind { missing, regular, folder, link, other };
EntryKind entry_kind(const fs::path& path);
inline bool entry_exists(const fs::path& path) { return entry_kind(path) != EntryKind::missing; }

// Creates the folder and its missing ancestors, each private to the user (0700).
StoreStatus make_private_folders(const fs::path& folder);

// Refuses a folder that another user owns.
StoreStatus check_owned_by_user(const fs::path& folder);

// Creates `path`, which must not exist (a link there is not followed), writes
// the bytes and flushes them to disk. On failure nothing is left at `path`.
StoreStatus write_new_file(const fs::path& path, std::string_view bytes, mode_t mode);

// Replaces `to` by `from` in one step.
StoreStatus rename_over(const fs::path& from, const fs::path& to);

// Flushes a folder's entries (a rename or a new name in it) to disk.
StoreStatus sync_folder(const fs::path& folder);

// Removes a file or link; a missing one is no error.
StoreStatus remove_file(const fs::path& path);

// The whole content of a file, as text or as bytes.
StoreResult<std::string> read_file(const fs::path& path);
StoreResult<std::vector<std::uint8_t>> read_file_bytes(const fs::path& path);

// The fault seam's verdict on a step (0: go ahead). For steps done outside this file.
int fault_before(FileStep step, const fs::path& path);

}  // namespace qls::local_store
