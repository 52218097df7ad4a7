/*
 * Puts the export's bytes at the chosen path and reports a failure as a sentence. The normal route
 * writes a temporary file, renames it over the target and then syncs the folder. Direct writing is
 * the fallback for a permission error on the temporary file.
 */
#include "file_bridge/export_writer.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "local_store/atomic_write.hpp"
#include "local_store/file_ops.hpp"
#include "local_store/unicode_text.hpp"

namespace qls::file_bridge {
namespace {

namespace fs = std::filesystem;
using local_store::FileStep;

std::string failure(const fs::path& target, int error_number) {
  return "could not write " + local_store::to_utf8_lossy(target.string()) + ": " + std::strerror(error_number);
}

// Permission bits for the new file: those of the file it replaces, else the usual ones under the umask.
mode_t mode_for(const fs::path& target) {
  struct stat info {};
  // The mask drops the file type bits and keeps the permission bits.
  if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  return 0666;
}

int write_in_place(const fs::path& target, std::string_view bytes) {
  if (const int injected = local_store::fault_before(FileStep::create_file, target)) return injected;
  // Truncation happens at once, so a later failure here loses the earlier content.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = local_store::fault_before(FileStep::write_file, target);
  while (error == 0 && !bytes.empty()) {
    const auto written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // An interrupted write leaves error at zero, and the loop tries again.
      if (errno != EINTR) error = errno;
      continue;
    }
    // A write may take only part of the bytes; the rest goes in the next round.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Closes even after an error, but the first error is the one reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

std::optional<std::string> write_export_file(const fs::path& target, std::string_view bytes) {
  const auto temporary = local_store::temporary_path_for(target);
  auto written = local_store::write_new_file(temporary, bytes, mode_for(target));
  if (!written) {
    const int error = written.error().error_number();
    // Other errors, such as a full disk, end here with the target untouched.
    if (error != EACCES && error != EPERM) return failure(target, error);
    if (const int direct = write_in_place(target, bytes)) return failure(target, direct);
    return std::nullopt;
  }
  if (auto renamed = local_store::rename_over(temporary, target); !renamed) {
    (void)local_store::remove_file(temporary);
    return failure(target, renamed.error().error_number());
  }
  (void)local_store::sync_folder(target.parent_path());
  // A failed folder sync is ignored, as the rename has already put the file in place.
  return std::nullopt;
}

}  // namespace qls::file_bridge
