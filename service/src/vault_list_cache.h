#pragma once
// The rendered vault list of recently active accounts. An entry is served only while no write
// has been committed since it was rendered and no share it counts as live has expired.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

class VaultListCache {
 public:
  std::shared_ptr<const std::string> find(const std::string &account_id, uint64_t generation,
                                          const std::string &now) const;
  void store(const std::string &account_id, uint64_t generation,
             std::optional<std::string> valid_until, std::string body);

 private:
  struct Entry {
    uint64_t generation;
    std::optional<std::string> valid_until;  // the earliest expiry of a live share
    std::shared_ptr<const std::string> body;
  };
  static constexpr size_t kMaxEntries = 256;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};
