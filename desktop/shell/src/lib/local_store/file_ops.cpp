/*
 * Wraps the POSIX file calls and turns a failed call's errno into a StoreError. The functions that
 * change the disk ask fault_before first and treat a non-zero answer as if the system call had
 * failed with that errno; reads and inspections do not ask. The installed seam is one function for
 * the whole process. A lasting replacement of a file runs make_private_folders, write_new_file,
 * rename_over and sync_folder, in that order.
 */
#include "local_store/file_ops.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qls::local_store {
namespace {

// A local static exists from its first use, whatever the order in which other statics are set up.
// Access takes no lock, so install a seam before other threads do file work.
FaultSeam& installed_seam() {
  static FaultSeam seam;
  return seam;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  // Two copies would close the same descriptor number twice.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the close's error number (0 when it succeeded).
  int close_now() {
    const int result = ::close(fd_);
    // Cleared so that the destructor does not close the number again, which may by then belong to
    // another open file.
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Loops because write may take only part of the bytes: if 4 of 10 are written, the view shrinks to
// the remaining 6. The seam is asked once per call, not once per write.
StoreStatus write_all(int fd, std::string_view bytes, const fs::path& path) {
  if (const int injected = fault_before(FileStep::write_file, path)) {
    return StoreError::system("cannot write", path, injected);
  }
  while (!bytes.empty()) {
    const auto written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      return StoreError::system("cannot write", path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return done();
}

// The step tells the seam whether a file or a folder is being flushed.
StoreStatus sync_descriptor(int fd, const fs::path& path, FileStep step) {
  if (const int injected = fault_before(step, path)) return StoreError::system("cannot flush", path, injected);
  if (::fsync(fd) != 0) return StoreError::system("cannot flush", path, errno);
  return done();
}

// Reads a whole file into a string or a byte vector, sized from the file up front.
template <class Buffer>
StoreResult<Buffer> read_whole(const fs::path& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return StoreError::system("cannot open", path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return StoreError::system("cannot inspect", path, errno);

  // The extra byte lets the end be seen without growing the buffer: for a 100-byte file the first
  // read can fill 100 of 101, and the next, offered one byte, returns 0.
  Buffer content(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1, 0);
  std::size_t filled = 0;
  for (;;) {
    // A read into zero free bytes would return 0 and look like the end of the file, so a full
    // buffer grows first. Doubling works because the size starts at 1 or more.
    if (filled == content.size()) content.resize(content.size() * 2);
    const auto count = ::read(file.get(), content.data() + filled, content.size() - filled);
    if (count < 0) {
      if (errno == EINTR) continue;
      return StoreError::system("cannot read", path, errno);
    }
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  // Cuts the spare bytes off, and also fits the result when the file shrank after fstat.
  content.resize(filled);
  return content;
}

}  // namespace

const char* file_step_name(FileStep step) {
  switch (step) {
    case FileStep::make_folder:
      return "make_folder";
    case FileStep::create_file:
      return "create_file";
    case FileStep::write_file:
      return "write_file";
    case FileStep::sync_file:
      return "sync_file";
    case FileStep::rename:
      return "rename";
    case FileStep::sync_folder:
      return "sync_folder";
    case FileStep::remove:
      return "remove";
  }
  // Reached only by a value outside the enum; without a default case, compilers can warn when a
  // new step has no name.
  return "unknown";
}

void set_fault_seam(FaultSeam seam) { installed_seam() = std::move(seam); }

int fault_before(FileStep step, const fs::path& path) {
  const auto& seam = installed_seam();
  return seam ? seam(step, path) : 0;
}

EntryKind entry_kind(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return EntryKind::missing;
  if (S_ISREG(info.st_mode)) return EntryKind::regular;
  if (S_ISDIR(info.st_mode)) return EntryKind::folder;
  if (S_ISLNK(info.st_mode)) return EntryKind::link;
  return EntryKind::other;
}

// Walks down from the top: "/a/b" checks "/", "/a" and "/a/b". Folders that already exist keep
// their mode, and a link to a folder counts as a folder because stat follows it.
StoreStatus make_private_folders(const fs::path& folder) {
  fs::path partial;
  for (const auto& part : folder) {
    partial /= part;
    struct stat info {};
    if (::stat(partial.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return StoreError::system("cannot create folder", partial, ENOTDIR);
      continue;
    }
    if (const int injected = fault_before(FileStep::make_folder, partial)) {
      return StoreError::system("cannot create folder", partial, injected);
    }
    // EEXIST is accepted because another process may create the folder between the stat and this
    // call.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      return StoreError::system("cannot create folder", partial, errno);
    }
  }
  return done();
}

StoreStatus check_owned_by_user(const fs::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return StoreError::system("cannot inspect", folder, errno);
  // stat follows links, so for a link the owner of the folder it points to counts.
  if (info.st_uid != ::geteuid()) return StoreError::io("storage folder belongs to another user");
  return done();
}

StoreStatus write_new_file(const fs::path& path, std::string_view bytes, mode_t mode) {
  if (const int injected = fault_before(FileStep::create_file, path)) {
    return StoreError::system("cannot create", path, injected);
  }
  // O_EXCL makes an existing entry an error, and returning here, before the unlink below, leaves
  // that entry alone. The umask can narrow `mode` further.
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (file.get() < 0) return StoreError::system("cannot create", path, errno);

  auto outcome = write_all(file.get(), bytes, path);
  if (outcome) outcome = sync_descriptor(file.get(), path, FileStep::sync_file);
  if (outcome) {
    // Closed explicitly because close can report a write error that the destructor would drop.
    if (const int error = file.close_now()) outcome = StoreError::system("cannot write", path, error);
  }
  // The result is ignored so that the caller gets the first error. The descriptor may still be
  // open here, which unlink allows.
  if (!outcome) ::unlink(path.c_str());
  return outcome;
}

StoreStatus rename_over(const fs::path& from, const fs::path& to) {
  // The seam is told the target's path, not the temporary one.
  if (const int injected = fault_before(FileStep::rename, to)) {
    return StoreError::system("cannot replace", to, injected);
  }
  if (::rename(from.c_str(), to.c_str()) != 0) return StoreError::system("cannot replace", to, errno);
  return done();
}

StoreStatus sync_folder(const fs::path& folder) {
  // parent_path() of a bare file name is empty, which open would refuse, so the current folder
  // stands in.
  const fs::path target = folder.empty() ? fs::path(".") : folder;
  Descriptor handle(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.get() < 0) return StoreError::system("cannot open folder", target, errno);
  return sync_descriptor(handle.get(), target, FileStep::sync_folder);
}

StoreStatus remove_file(const fs::path& path) {
  if (const int injected = fault_before(FileStep::remove, path)) {
    return StoreError::system("cannot remove", path, injected);
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return StoreError::system("cannot remove", path, errno);
  return done();
}

StoreResult<std::string> read_file(const fs::path& path) { return read_whole<std::string>(path); }

StoreResult<std::vector<std::uint8_t>> read_file_bytes(const fs::path& path) {
  return read_whole<std::vector<std::uint8_t>>(path);
}

}  // namespace qls::local_store
