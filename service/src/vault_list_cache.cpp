/*
 * Keeps one rendered body per account behind a single mutex: find hands it out while the
 * generation matches and the expiry lies ahead, and store replaces it.
 */
#include "vault_list_cache.h"

std::shared_ptr<const std::string> VaultListCache::find(const std::string &account_id,
                                                        uint64_t generation,
                                                        const std::string &now) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(account_id);
  if (found == entries_.end() || found->second.generation != generation) return nullptr;
  // Timestamps compare as text, so text order must be time order; a now equal to valid_until
  // already counts as expired.
  if (found->second.valid_until && now >= *found->second.valid_until) return nullptr;
  return found->second.body;
}

void VaultListCache::store(const std::string &account_id, uint64_t generation,
                           std::optional<std::string> valid_until, std::string body) {
  std::lock_guard lock(mutex_);
  // Entries of an older generation can never be served again.
  if (entries_.size() >= kMaxEntries) {
    for (auto it = entries_.begin(); it != entries_.end();)
      it = it->second.generation != generation ? entries_.erase(it) : std::next(it);
    // If the sweep freed nothing, the remaining entries are all current and the whole map is
    // dropped.
    if (entries_.size() >= kMaxEntries) entries_.clear();
  }
  entries_[account_id] = {generation, std::move(valid_until),
                          std::make_shared<const std::string>(std::move(body))};
}
