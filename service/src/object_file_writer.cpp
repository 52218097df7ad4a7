#include "object_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "file_io.h"

namespace {

// Large enough that the disk sees few big writes, small enough that write-behind starts early.
constexpr size_t kBlockBytes = size_t(1) << 20;
// Blocks in flight: the receiving thread waits only when the disk falls this far behind.
constexpr size_t kMaxBlocks = 8;

}  // namespace

ObjectFileWriter::ObjectFileWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
  filling_ = take_free_block();
  writer_ = std::thread([this] { write_blocks(); });
}

ObjectFileWriter::~ObjectFileWriter() { stop_writing(true); }

void ObjectFileWriter::stop_writing(bool abandon) {
  {
    std::lock_guard lock(mutex_);
    no_more_ = true;
    abandoned_ = abandoned_ || abandon;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
}

ObjectFileWriter::Block ObjectFileWriter::take_free_block() {
  std::unique_lock lock(mutex_);
  if (free_.empty() && blocks_made_ < kMaxBlocks) {
    ++blocks_made_;
    return Block{std::make_unique_for_overwrite<char[]>(kBlockBytes), 0};
  }
  changed_.wait(lock, [this] { return !free_.empty() || failed_; });
  if (failed_) std::rethrow_exception(failed_);
  Block block = std::move(free_.back());
  free_.pop_back();
  block.size = 0;
  return block;
}

void ObjectFileWriter::hand_over(Block block) {
  {
    std::lock_guard lock(mutex_);
    if (failed_) std::rethrow_exception(failed_);
    queued_.push_back(std::move(block));
  }
  changed_.notify_all();
}

void ObjectFileWriter::add(std::string_view piece) {
  while (!piece.empty()) {
    size_t taken = std::min(piece.size(), kBlockBytes - filling_.size);
    std::memcpy(filling_.bytes.get() + filling_.size, piece.data(), taken);
    filling_.size += taken;
    piece.remove_prefix(taken);
    if (filling_.size == kBlockBytes) {
      hand_over(std::move(filling_));
      filling_ = take_free_block();
    }
  }
}

void ObjectFileWriter::write_blocks() {
  off_t written = 0;
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return !queued_.empty() || no_more_; });
    if (queued_.empty() || abandoned_) return;
    Block block = std::move(queued_.front());
    queued_.pop_front();
    lock.unlock();
    try {
      hash_.update(std::string_view(block.bytes.get(), block.size));
      write_all(fd_, std::string_view(block.bytes.get(), block.size), path_);
      // Starts the block on its way to the disk without waiting for it.
      sync_file_range(fd_, written, off_t(block.size), SYNC_FILE_RANGE_WRITE);
      written += off_t(block.size);
    } catch (...) {
      lock.lock();
      failed_ = std::current_exception();
      changed_.notify_all();
      return;
    }
    lock.lock();
    free_.push_back(std::move(block));
    changed_.notify_all();
  }
}

std::string ObjectFileWriter::finish() {
  if (filling_.size > 0) hand_over(std::move(filling_));
  stop_writing(false);
  if (failed_) std::rethrow_exception(failed_);
  if (fdatasync(fd_) != 0) io_fail("fdatasync " + path_);
  return hash_.finish_hex();
}
