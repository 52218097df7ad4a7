#pragma once
// Writes an object's bytes to its open file on a thread of its own, hashing them on the way, so the
// thread receiving them only gathers each piece into a large block. Every full block is handed to
// the disk at once (write-behind), so little is left to wait for when the file is synced at the end.
#include <condition_variable>
#include <deque>
#include <exception>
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
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
  };
  void hand_over(Block block);
  Block take_free_block();
  void write_blocks();
  void stop_writing(bool abandon);

  int fd_;
  std::string path_;
  Sha256Stream hash_;
  Block filling_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> queued_;
  std::vector<Block> free_;
  size_t blocks_made_ = 0;
  bool no_more_ = false;
  bool abandoned_ = false;
  std::exception_ptr failed_;
  std::thread writer_;
};
