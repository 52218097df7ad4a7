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

std::optional<LocalProfile> readable_profile(const fs::path& path) {
  if (!entry_exists(path)) return std::nullopt;
  auto text = read_file(path);
  if (!text) return std::nullopt;
  auto parsed = parse_local_profile(text.value());
  return parsed ? std::optional(std::move(parsed.value())) : std::nullopt;
}

// Makes sure `target` holds a readable profile: the one it has, or a copy of
// the source's text. Answers what the target holds afterwards.
StoreResult<std::optional<LocalProfile>> copy_unless_present(const std::string& source_text, const fs::path& target) {
  if (auto existing = readable_profile(target)) return existing;
  if (auto copied = write_atomic(target, source_text); !copied) return copied.error();
  return readable_profile(target);
}

// Removes the source once the target holds the same account; sets it aside
// when the target holds another one.
void retire_source(const fs::path& source, const LocalProfile& profile, const std::optional<LocalProfile>& target) {
  if (target && same_account(*target, profile)) {
    (void)remove_file(source);
  } else {
    set_aside(source);
  }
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
  auto copied = copy_unless_present(text.value(), single_profile);
  if (copied) retire_source(source, profile.value(), copied.value());
}

// An override that named the user's own folder becomes its parent, the root above it.
void lift_override(LocalStoreConfig& config, const std::string& username) {
  const auto override_dir = trimmed_override(config);
  if (!override_dir) return;
  fs::path override_path(*override_dir);
  if (!override_path.has_filename() && override_path.has_parent_path()) override_path = override_path.parent_path();
  const auto parent = override_path.parent_path();
  if (override_path.filename() == username && !parent.empty()) config.storage_dir_override = parent.string();
}

// Part 2: A/profile.json becomes the active user's profile. The configuration
// is saved before the old file goes, so a crash in between is finished by the
// next run (the user is then already active under that name).
StoreStatus move_single_profile(const StoreFolders& folders, const fs::path& single_profile) {
  auto config = config_or_empty(folders);
  if (!entry_exists(single_profile)) return done();
  auto text = read_file(single_profile);
  if (!text) return text.error();
  auto profile = parse_local_profile(text.value());
  if (!profile) return profile.error();
  const auto& username = profile.value().username;
  if (config.active_username && *config.active_username != username) return done();
  auto target = profile_file_path(folders, username);
  if (!target) return target.error();
  auto copied = copy_unless_present(text.value(), target.value());
  if (!copied) return copied.error();

  if (!config.active_username) {
    config.active_username = username;
    lift_override(config, username);
    if (auto saved = save_store_config(folders, config); !saved) return saved;
  }
  retire_source(single_profile, profile.value(), copied.value());
  return done();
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
