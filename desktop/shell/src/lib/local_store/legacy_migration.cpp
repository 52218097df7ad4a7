#include "local_store/legacy_migration.hpp"

#include "local_store/atomic_write.hpp"
#include "local_store/file_ops.hpp"
#include "local_store/record_json.hpp"
#include "local_store/rotation_staging.hpp"
#include "local_store/store_index.hpp"
#include "local_store/uuid.hpp"

namespace qls::local_store {
namespace {

bool same_account(const LocalProfile& left, const LocalProfile& right) {
  return left.argon2_salt == right.argon2_salt && left.classical_public_key == right.classical_public_key &&
         left.pq_public_key == right.pq_public_key;
}

LocalStoreConfig config_or_empty(const StoreFolders& folders) {
  auto config = load_store_config(folders);
  return config ? config.value() : LocalStoreConfig{};
}

// Sets a source aside beside itself without replacing an earlier one.
void set_aside(const fs::path& source) {
  auto aside = source;
  aside += ".unmigrated";
  if (entry_exists(aside)) aside += "-" + new_uuid_v4();
  (void)rename_over(source, aside);
}

// Moves the profile file `source` (whose text and record are given) to
// `target`: copies it unless the target already holds a readable profile,
// then removes the source when the target reads back as the same account, or
// sets it aside when the target holds another one. A failed copy changes nothing.
StoreStatus move_profile_file(const fs::path& source, const std::string& source_text, const LocalProfile& profile,
                              const fs::path& target) {
  const auto readable_target = [&]() -> std::optional<LocalProfile> {
    if (!entry_exists(target)) return std::nullopt;
    auto text = read_file(target);
    if (!text) return std::nullopt;
    auto parsed = parse_local_profile(text.value());
    return parsed ? std::optional(parsed.value()) : std::nullopt;
  };
  auto existing = readable_target();
  if (!existing) {
    if (auto copied = write_atomic(target, source_text); !copied) return copied;
    existing = readable_target();
  }
  if (existing && same_account(*existing, profile)) {
    (void)remove_file(source);
  } else {
    set_aside(source);
  }
  return done();
}

// Part 1: the override folder's own profile.json becomes A/profile.json.
void move_override_profile(const StoreFolders& folders, const fs::path& single_profile) {
  if (entry_exists(single_profile)) return;
  const auto override_dir = trimmed_override(config_or_empty(folders));
  if (!override_dir) return;
  const auto source = fs::path(*override_dir) / "profile.json";
  if (!entry_exists(source)) return;
  auto text = read_file(source);
  if (!text) return;
  auto profile = parse_local_profile(text.value());
  if (!profile) return;  // not a profile: left where it is
  (void)move_profile_file(source, text.value(), profile.value(), single_profile);
}

// Part 2: A/profile.json becomes the active user's profile.
StoreStatus move_single_profile(const StoreFolders& folders, const fs::path& single_profile) {
  auto config = config_or_empty(folders);
  if (config.active_username || !entry_exists(single_profile)) return done();
  auto text = read_file(single_profile);
  if (!text) return text.error();
  auto profile = parse_local_profile(text.value());
  if (!profile) return profile.error();
  const auto& username = profile.value().username;
  auto target = profile_file_path(folders, username);
  if (!target) return target.error();
  if (auto moved = move_profile_file(single_profile, text.value(), profile.value(), target.value()); !moved) {
    return moved;
  }

  config.active_username = username;
  if (const auto override_dir = trimmed_override(config)) {
    fs::path override_path(*override_dir);
    if (!override_path.has_filename() && override_path.has_parent_path()) override_path = override_path.parent_path();
    const auto parent = override_path.parent_path();
    if (override_path.filename() == username && !parent.empty()) config.storage_dir_override = parent.string();
  }
  return save_store_config(folders, config);
}

}  // namespace

StoreStatus migrate_legacy_layout(const StoreFolders& folders) {
  const auto single_profile = folders.config_dir / "profile.json";
  move_override_profile(folders, single_profile);
  auto moved = move_single_profile(folders, single_profile);
  {
    const auto lock = lock_store();
    recover_staging(folders);
  }
  return moved;
}

}  // namespace qls::local_store
