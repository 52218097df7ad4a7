#pragma once
// Writes an object's bytes to its open file while they are still arriving: the thread receiving
// them only gathers each piece into a large block; one thread of the writer's own writes the
// blocks and hands each to the disk at once (write-behind), another hashes them. Little is then
// left to wait for when the file is synced at the end.
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "crypto.h"

class ObjectFileWriter {
 public:
  ObjectFileWriter(int fd, std::string path);
  // Abandons whatever is still queued; the caller removes the file.
  ~ObjectFileWriter();
  ObjectFileWriter(const ObjectFileWriter &) = delete;
  ObjectFileWriter &operator=(const ObjectFileWriter &) = delete;

  // Throws once writing has failed, so the sender is stopped instead of fed into nothing.
  void add(std::string_view piece);
  // Writes what is left and syncs the file's data; answers the SHA-256 of all bytes as hex.
  std::string finish();

 private:
  // Blocks in flight: the receiving thread waits only when the disk or the hash falls this far
  // behind. Also the most memory an upload holds.
  static constexpr size_t kMaxBlocks = 4;
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    int users = 0;  // the threads that still have to handle it
  };
  size_t take_free_block();
  void hand_over(size_t block);
  // Handles the blocks of `queue` in order until no more come.
  void drain(std::deque<size_t> &queue, const std::function<void(const Block &)> &handle);
  void stop(bool abandon);

  int fd_;
  std::string path_;
  off_t written_ = 0;
  Sha256Stream hash_;
  std::array<Block, kMaxBlocks> blocks_;
  size_t blocks_made_ = 0;
  size_t filling_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<size_t> to_write_, to_hash_;
  std::vector<size_t> free_;
  bool no_more_ = false;
  bool abandoned_ = false;
  std::exception_ptr failed_;
  std::thread writer_, hasher_;
};
