/*
 * Passes block indexes between the receiving thread, two queues and a free list, under one mutex
 * and one condition variable. add() fills a block and hands it to both queues; a drain() loop per
 * queue handles it, and whichever thread finishes last frees it. An exception in either thread is
 * kept in failed_ and rethrown on the caller's thread. finish() ends both threads, so it must be
 * the last call.
 */
#include "object_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "file_io.h"

namespace {

// Large enough that the disk sees few big writes, small enough that write-behind starts early.
constexpr size_t kBlockBytes = size_t(1) << 20;

}  // namespace

ObjectFileWriter::ObjectFileWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
  filling_ = take_free_block();
  writer_ = std::thread([this] {
    drain(to_write_, [this](const Block &block) {
      write_all(fd_, std::string_view(block.bytes.get(), block.size), path_);
      // Starts the block on its way to the disk without waiting for it (a hint: the sync at the
      // end is what reports a failure).
      sync_file_range(fd_, written_, off_t(block.size), SYNC_FILE_RANGE_WRITE);
      written_ += off_t(block.size);
    });
  });
  hasher_ = std::thread([this] {
    drain(to_hash_, [this](const Block &block) { hash_.update(std::string_view(block.bytes.get(), block.size)); });
  });
}

// After finish() both threads are already joined and this does nothing more; after an exception it
// drops the queued blocks. Destroying a joinable std::thread would end the process.
ObjectFileWriter::~ObjectFileWriter() { stop(true); }

void ObjectFileWriter::stop(bool abandon) {
  {
    std::lock_guard lock(mutex_);
    no_more_ = true;
    abandoned_ = abandoned_ || abandon;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
  if (hasher_.joinable()) hasher_.join();
}

size_t ObjectFileWriter::take_free_block() {
  std::unique_lock lock(mutex_);
  // Allocates only when no block is free, so an upload below 1 MiB uses a single block.
  if (free_.empty() && blocks_made_ < kMaxBlocks) {
    blocks_[blocks_made_].bytes = std::make_unique_for_overwrite<char[]>(kBlockBytes);
    return blocks_made_++;
  }
  changed_.wait(lock, [this] { return !free_.empty() || failed_; });
  if (failed_) std::rethrow_exception(failed_);
  size_t block = free_.back();
  free_.pop_back();
  blocks_[block].size = 0;
  return block;
}

void ObjectFileWriter::hand_over(size_t block) {
  {
    std::lock_guard lock(mutex_);
    if (failed_) std::rethrow_exception(failed_);
    // Two users, writer and hasher: the block may be refilled only after both have counted it
    // down.
    blocks_[block].users = 2;
    to_write_.push_back(block);
    to_hash_.push_back(block);
  }
  changed_.notify_all();
}

void ObjectFileWriter::add(std::string_view piece) {
  while (!piece.empty()) {
    Block &block = blocks_[filling_];
    // With 1,048,000 bytes in the block, a 1,000-byte piece gives 576 here and 424 to the next
    // block.
    size_t taken = std::min(piece.size(), kBlockBytes - block.size);
    std::memcpy(block.bytes.get() + block.size, piece.data(), taken);
    block.size += taken;
    piece.remove_prefix(taken);
    if (block.size == kBlockBytes) {
      hand_over(filling_);
      filling_ = take_free_block();
    }
  }
}

void ObjectFileWriter::drain(std::deque<size_t> &queue, const std::function<void(const Block &)> &handle) {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return !queue.empty() || no_more_; });
    // After finish() the queue is still emptied before the thread ends; abandoning skips the rest.
    if (queue.empty() || abandoned_) return;
    size_t block = queue.front();
    queue.pop_front();
    // Handling runs unlocked so that writing, hashing and filling can overlap.
    lock.unlock();
    try {
      handle(blocks_[block]);
    } catch (...) {
      lock.lock();
      failed_ = std::current_exception();
      changed_.notify_all();
      return;
    }
    lock.lock();
    if (--blocks_[block].users == 0) free_.push_back(block);
    changed_.notify_all();
  }
}

std::string ObjectFileWriter::finish() {
  if (blocks_[filling_].size > 0) hand_over(filling_);
  stop(false);
  // Both threads are joined by now, so failed_ and hash_ can be read without the lock.
  if (failed_) std::rethrow_exception(failed_);
  if (fdatasync(fd_) != 0) io_fail("fdatasync " + path_);
  return hash_.finish_hex();
}
