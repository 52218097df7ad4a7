/*
 * Stores each object as a file at root/xx/name, where xx is the first two characters of its name.
 * Both write() and write_from() go through write_synced(), which supplies the temporary file, the
 * rename and the folder syncs, while their callbacks supply bytes, size and hash. read() and map()
 * report a file they cannot open as an empty result, whereas the writing side throws. Nothing here
 * knows which files are still wanted: callers use remove(), or pass the full set of names to
 * sweep().
 */
#include "object_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "crypto.h"
#include "file_io.h"
#include "object_file_writer.h"

namespace {

// An existing folder counts as success, so a restart, or two uploads that need the same folder, do
// not fail.
void make_folder(const std::string &path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) io_fail("mkdir " + path);
}

// A rename or a new entry is sure to survive a crash only once the folder holding it is synced;
// syncing the file alone does not cover its name.
void sync_folder(const std::string &path) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) io_fail("open folder " + path);
  int rc = fsync(fd);
  close(fd);
  if (rc != 0) io_fail("fsync folder " + path);
}

// Collects the names before returning, so sweep() does not delete entries while readdir is still
// walking the folder. A folder that cannot be opened gives an empty list.
std::vector<std::string> list_folder(const std::string &path) {
  std::vector<std::string> names;
  DIR *dir = opendir(path.c_str());
  if (!dir) return names;
  while (dirent *entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

}  // namespace

ObjectStore::ObjectStore(std::string root) : root_(std::move(root)), tmp_(root_ + "/tmp") {
  make_folder(root_);
  make_folder(tmp_);
}

// For example, "ab12..." is kept in root/ab, which spreads the files over many folders.
std::string ObjectStore::folder_of(const std::string &name) const {
  return root_ + "/" + name.substr(0, 2);
}

std::string ObjectStore::path_of(const std::string &name) const {
  return folder_of(name) + "/" + name;
}

void ObjectStore::ensure_folder(const std::string &folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) return;
  make_folder(folder);
  // The new folder is itself an entry of the root, so the root is synced too; otherwise a crash
  // could lose the folder with the files in it.
  sync_folder(root_);
}

int ObjectStore::create_temp(const std::string &temp) const {
  // O_EXCL makes an existing file of that name an error instead of overwriting it.
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) io_fail("create " + temp);
  return fd;
}

StoredFile ObjectStore::write_synced(const std::function<void(int fd, const std::string &temp, StoredFile &stored)> &fill) {
  StoredFile stored{new_uuid(), 0, ""};
  std::string temp = tmp_ + "/" + stored.name;
  int fd = create_temp(temp);
  try {
    fill(fd, temp, stored);
  } catch (...) {
    close(fd);
    unlink(temp.c_str());
    throw;
  }
  close(fd);
  std::string folder = folder_of(stored.name);
  ensure_folder(folder);
  if (rename(temp.c_str(), path_of(stored.name).c_str()) != 0) {
    unlink(temp.c_str());
    io_fail("rename " + temp);
  }
  sync_folder(folder);
  return stored;
}

StoredFile ObjectStore::write(std::string_view bytes) {
  return write_synced([bytes](int fd, const std::string &temp, StoredFile &stored) {
    write_all(fd, bytes, temp);
    if (fdatasync(fd) != 0) io_fail("fdatasync " + temp);
    stored.size = int64_t(bytes.size());
    stored.sha256_hex = sha256_hex(bytes);
  });
}

StoredFile ObjectStore::write_from(const ByteSource &source) {
  return write_synced([&source](int fd, const std::string &temp, StoredFile &stored) {
    // Declared inside the callback so that its destructor joins the threads before write_synced()
    // closes fd, which they write to.
    ObjectFileWriter writer(fd, temp);
    bool complete = source([&](std::string_view piece) {
      writer.add(piece);
      stored.size += int64_t(piece.size());
    });
    if (!complete) throw std::runtime_error("the object's bytes did not all arrive");
    stored.sha256_hex = writer.finish();
  });
}

std::optional<std::string> ObjectStore::read(const std::string &name) const {
  int fd = open(path_of(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string bytes(size_t(st.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before the size fstat reported; the caller gets nothing rather
    // than a shortened object.
    if (got <= 0) {
      close(fd);
      return std::nullopt;
    }
    done += size_t(got);
  }
  close(fd);
  return bytes;
}

MappedObject::~MappedObject() {
  if (size_ > 0) munmap(const_cast<char *>(data_), size_);
}

std::shared_ptr<const MappedObject> ObjectStore::map(const std::string &name) const {
  int fd = open(path_of(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  size_t size = size_t(st.st_size);
  // mmap refuses a length of zero, so an empty object becomes a null pointer with size 0, which
  // the destructor does not unmap. A null shared_ptr stays reserved for failure.
  if (size == 0) {
    close(fd);
    return std::make_shared<const MappedObject>(nullptr, 0);
  }
  void *data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  // The mapping keeps its own reference to the file, so the descriptor is no longer needed.
  close(fd);
  if (data == MAP_FAILED) return nullptr;
  return std::make_shared<const MappedObject>(static_cast<const char *>(data), size);
}

std::string ObjectStore::duplicate(const std::string &name) {
  std::string copy = new_uuid();
  std::string folder = folder_of(copy);
  ensure_folder(folder);
  // With a hard link, removing either name leaves the bytes reachable through the other. If
  // linking fails, the bytes are read and written again as a new object.
  if (link(path_of(name).c_str(), path_of(copy).c_str()) == 0) {
    sync_folder(folder);
    return copy;
  }
  auto bytes = read(name);
  if (!bytes) throw std::runtime_error("object file missing: " + name);
  return write(*bytes).name;
}

// A failed unlink is ignored; once no record names the file, a later sweep() can remove it.
void ObjectStore::remove(const std::string &name) noexcept { unlink(path_of(name).c_str()); }

// Must not run beside uploads: it empties the temporary folder, and a file already renamed but not
// yet in `referenced` would be deleted as well.
size_t ObjectStore::sweep(const std::set<std::string> &referenced) {
  size_t removed = 0;
  for (const auto &name : list_folder(tmp_))
    if (unlink((tmp_ + "/" + name).c_str()) == 0) ++removed;
  for (const auto &folder : list_folder(root_)) {
    if (folder == "tmp" || folder.size() != 2) continue;
    for (const auto &name : list_folder(root_ + "/" + folder)) {
      if (referenced.count(name)) continue;
      if (unlink((root_ + "/" + folder + "/" + name).c_str()) == 0) ++removed;
    }
  }
  return removed;
}
