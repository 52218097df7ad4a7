/*
 * Turns the store's records into JSON text and back. A parse function gives its text to
 * parse_record, which runs one read function over a cursor and checks that the text ends there.
 * The read function hands RecordFields a table of names, and a field's position in that table is
 * its number in the switch, in the required list and in the array form. Writing goes through
 * written, which runs a callback over a JsonWriter. Inside, failures travel as thrown JsonError;
 * both wrappers turn them into a StoreResult for the caller.
 */
#include "local_store/record_json.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <limits>
#include <set>
#include <span>

#include "local_store/json_text.hpp"

namespace qls::local_store {
namespace {

// Every field name of the store's records. A duplicate key is named in the
// error only when it is one of these, so that no other file content is echoed.
bool is_known_field(const std::string& name) {
  // Built once, on the first call. A field added to a record belongs here too, or its repetition
  // is reported only as "duplicate key".
  static const std::set<std::string> names = {
      "username",      "argon2_salt",          "argon2_params",     "classical_public_key",
      "pq_public_key", "classical_priv_encrypted", "pq_priv_encrypted", "key_version",
      "created_at",    "m_cost",               "t_cost",            "p_cost",
      "id",            "title_encrypted",      "eph_classical_public", "eph_pq_ciphertext",
      "wrapped_dek",   "vault_color",          "vault_note_encrypted", "vault_sharing_mode",
      "vault_encryption_mode", "max_versions", "updated_at",        "entry_mac",
      "vaults",        "schema_version",       "last_migrated_at",  "mac_key",
      "storage_dir_override", "active_username"};
  return names.contains(name);
}

// The width of the largest record, LocalVaultMeta with 13 fields. It must grow with that record,
// since std::bitset::set throws std::out_of_range for an index past the end.
constexpr std::size_t most_fields = 13;
using SeenFields = std::bitset<most_fields>;

// One record's fields, read from its object form (by key, any order, unknown
// keys skipped) or its array form (all fields, in order).
class RecordFields {
 public:
  // Keeps a reference and views, no copies, so the cursor, the record name and the table must
  // outlive the object. The read functions pass static tables and string literals.
  RecordFields(JsonCursor& in, std::string_view record, std::span<const std::string_view> names)
      : in_(in), record_(record), names_(names) {}

  // Reads the record's value, calling `read_field(index)` with the cursor on each field's value.
  template <class ReadField>
  SeenFields read(ReadField read_field) {
    // A bit is set once its field has been read. The caller passes the set to require, which is
    // where absent fields are refused.
    SeenFields seen;
    const auto kind = in_.peek_kind();
    if (kind == JsonKind::object) {
      in_.begin_object();
      std::string key;
      // The loop itself does not look for repeated keys; a repetition arrives as a
      // JsonDuplicateKey, which parse_record catches.
      while (in_.next_key(key)) {
        const auto found = std::find(names_.begin(), names_.end(), key);
        if (found == names_.end()) {
          // The value has to be consumed even though it is unused, because the cursor must stand
          // after it before the next key is read.
          in_.skip_value();
          continue;
        }
        // The position in the table becomes the field number: `t_cost` in the Argon2Params table
        // gives 1, wherever the key stands in the object.
        const auto index = static_cast<std::size_t>(found - names_.begin());
        read_field(index);
        seen.set(index);
      }
    } else if (kind == JsonKind::array) {
      in_.begin_array();
      std::size_t count = 0;
      while (in_.next_element()) {
        // Surplus elements are skipped but still counted, so the error can give the real length.
        // Five elements for Argon2Params are read as three and skipped as two, then fail with
        // "expected 3 fields for Argon2Params, found 5".
        if (count < names_.size()) {
          read_field(count);
          seen.set(count);
        } else {
          in_.skip_value();
        }
        ++count;
      }
      // Short arrays fail here as well, so the array form cannot leave out even an optional field:
      // `[null]` for LocalStoreConfig is refused, `[null, null]` is accepted.
      if (count != names_.size()) {
        throw JsonError("expected " + std::to_string(names_.size()) + " fields for " + std::string(record_) +
                        ", found " + std::to_string(count));
      }
    } else {
      throw JsonError("expected " + std::string(record_) + " as an object or an array, found " +
                      json_kind_name(kind));
    }
    return seen;
  }

  // Throws for the first absent index in the order of the list. After the array form it cannot
  // fail, since read has by then set a bit for every name.
  void require(const SeenFields& seen, std::initializer_list<std::size_t> required) const {
    for (const auto index : required) {
      if (!seen.test(index)) {
        throw JsonError("missing field `" + std::string(names_[index]) + "` in " + std::string(record_));
      }
    }
  }

  // The kind is checked before reading so that the error can name the field and the record.
  std::string text(std::size_t field) {
    expect_kind(field, JsonKind::text, "a string");
    return in_.read_text();
  }

  // Null gives an empty optional, the same result as an absent key. Anything else must be a
  // string, and the error for a wrong kind then says "a string" without mentioning null.
  std::optional<std::string> optional_text(std::size_t field) {
    if (in_.peek_kind() == JsonKind::null) {
      in_.read_null();
      return std::nullopt;
    }
    return text(field);
  }

  // Both an empty result from read_unsigned and a value above the 32-bit range end in the same
  // error. 4294967295 is accepted, 4294967296 is refused rather than wrapped to 0.
  std::uint32_t u32(std::size_t field) {
    constexpr auto expected = "an unsigned 32-bit integer";
    expect_kind(field, JsonKind::number, expected);
    const auto value = in_.read_unsigned();
    if (value && *value <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(*value);
    throw wrong_type(field, expected, JsonKind::number);
  }

  // Only peeks, so the value is still there for the caller to read.
  void expect_kind(std::size_t field, JsonKind wanted, std::string_view expected) {
    const auto kind = in_.peek_kind();
    if (kind != wanted) throw wrong_type(field, expected, kind);
  }

 private:
  // Builds the error and leaves the throw to the caller. The message names the field and the
  // kinds, never the value found.
  JsonError wrong_type(std::size_t field, std::string_view expected, JsonKind found) const {
    return JsonError("invalid type for field `" + std::string(names_[field]) + "` in " + std::string(record_) +
                     ": expected " + std::string(expected) + ", found " + json_kind_name(found));
  }

  // Shared with nested readers: a record read inside another one advances this same cursor.
  JsonCursor& in_;
  std::string_view record_;
  std::span<const std::string_view> names_;
};

// Used for the object nested in a profile. All three costs are required, and no range beyond 32
// bits is checked here.
Argon2Params read_argon2_params(JsonCursor& in) {
  static constexpr std::array<std::string_view, 3> names = {"m_cost", "t_cost", "p_cost"};
  RecordFields fields(in, "Argon2Params", names);
  Argon2Params params;
  const auto seen = fields.read([&](std::size_t field) {
    const auto value = fields.u32(field);
    (field == 0 ? params.m_cost : field == 1 ? params.t_cost : params.p_cost) = value;
  });
  fields.require(seen, {0, 1, 2});
  return params;
}

LocalProfile read_local_profile(JsonCursor& in) {
  static constexpr std::array<std::string_view, 9> names = {
      "username",          "argon2_salt",       "argon2_params", "classical_public_key", "pq_public_key",
      "classical_priv_encrypted", "pq_priv_encrypted", "key_version",   "created_at"};
  RecordFields fields(in, "LocalProfile", names);
  LocalProfile profile;
  const auto seen = fields.read([&](std::size_t field) {
    switch (field) {
      case 0: profile.username = fields.text(field); break;
      case 1: profile.argon2_salt = fields.text(field); break;
      // The nested record reads from the same cursor with its own table. A value that is neither
      // object nor array is therefore reported as a wrong Argon2Params, not as a wrong field of
      // LocalProfile.
      case 2: profile.argon2_params = read_argon2_params(in); break;
      case 3: profile.classical_public_key = fields.text(field); break;
      case 4: profile.pq_public_key = fields.text(field); break;
      case 5: profile.classical_priv_encrypted = fields.text(field); break;
      case 6: profile.pq_priv_encrypted = fields.text(field); break;
      case 7: profile.key_version = fields.u32(field); break;
      // Stands for index 8. A name added at the end of the table needs its own case, or its value
      // would land in created_at.
      default: profile.created_at = fields.text(field); break;
    }
  });
  fields.require(seen, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  return profile;
}

LocalVaultMeta read_vault_meta(JsonCursor& in) {
  static constexpr std::array<std::string_view, 13> names = {
      "id",          "title_encrypted",      "eph_classical_public", "eph_pq_ciphertext",     "wrapped_dek",
      "vault_color", "vault_note_encrypted", "vault_sharing_mode",   "vault_encryption_mode", "max_versions",
      "created_at",  "updated_at",           "entry_mac"};
  RecordFields fields(in, "LocalVaultMeta", names);
  LocalVaultMeta meta;  // absent modes read as "private" and "standard"
  const auto seen = fields.read([&](std::size_t field) {
    switch (field) {
      case 0: meta.id = fields.text(field); break;
      case 1: meta.title_encrypted = fields.text(field); break;
      case 2: meta.eph_classical_public = fields.text(field); break;
      case 3: meta.eph_pq_ciphertext = fields.text(field); break;
      case 4: meta.wrapped_dek = fields.text(field); break;
      case 5: meta.vault_color = fields.optional_text(field); break;
      case 6: meta.vault_note_encrypted = fields.optional_text(field); break;
      // An absent mode keeps the member's default, but an explicit null is refused, because text
      // takes nothing but a string. The same holds for the encryption mode.
      case 7: meta.vault_sharing_mode = fields.text(field); break;
      case 8: meta.vault_encryption_mode = fields.text(field); break;
      case 9: meta.max_versions = fields.u32(field); break;
      case 10: meta.created_at = fields.text(field); break;
      case 11: meta.updated_at = fields.text(field); break;
      // Stands for index 12, the last name in the table.
      default: meta.entry_mac = fields.optional_text(field); break;
    }
  });
  // Left out are 5, 6 and 12, which may be absent or null, and 7 and 8, which fall back to their
  // defaults.
  fields.require(seen, {0, 1, 2, 3, 4, 9, 10, 11});
  return meta;
}

std::vector<LocalVaultMeta> read_vault_index(JsonCursor& in) {
  static constexpr std::array<std::string_view, 1> names = {"vaults"};
  RecordFields fields(in, "VaultIndex", names);
  std::vector<LocalVaultMeta> vaults;
  const auto seen = fields.read([&](std::size_t field) {
    // Checked before the list is opened, so that a wrong kind is reported against `vaults`. An
    // empty list is valid, and entries keep their order in the text; repeated ids are not looked
    // for.
    fields.expect_kind(field, JsonKind::array, "a list");
    in.begin_array();
    while (in.next_element()) vaults.push_back(read_vault_meta(in));
  });
  fields.require(seen, {0});
  return vaults;
}

LocalStoreMeta read_store_meta(JsonCursor& in) {
  static constexpr std::array<std::string_view, 2> names = {"schema_version", "last_migrated_at"};
  RecordFields fields(in, "LocalStoreMeta", names);
  LocalStoreMeta meta;
  const auto seen = fields.read([&](std::size_t field) {
    if (field == 0) {
      meta.schema_version = fields.u32(field);
    } else {
      meta.last_migrated_at = fields.text(field);
    }
  });
  // Both fields are required; whether the version is one the program supports is not decided here.
  fields.require(seen, {0, 1});
  return meta;
}

LocalStoreConfig read_store_config(JsonCursor& in) {
  static constexpr std::array<std::string_view, 2> names = {"storage_dir_override", "active_username"};
  RecordFields fields(in, "LocalStoreConfig", names);
  // Nothing is required afterwards, so `{}` reads as a configuration with neither an override nor
  // an active user.
  LocalStoreConfig config;
  (void)fields.read([&](std::size_t field) {
    (field == 0 ? config.storage_dir_override : config.active_username) = fields.optional_text(field);
  });
  return config;
}

// Gives back the text as it stands; its length and its hex digits are not checked here.
std::string read_mac_key_file(JsonCursor& in) {
  static constexpr std::array<std::string_view, 1> names = {"mac_key"};
  RecordFields fields(in, "IndexMacKeyFile", names);
  std::string key;
  const auto seen = fields.read([&](std::size_t field) { key = fields.text(field); });
  fields.require(seen, {0});
  return key;
}

// Reads one whole text as a record; every failure is a "JSON error: ".
template <class Read>
auto parse_record(std::string_view text, Read read) -> StoreResult<decltype(read(std::declval<JsonCursor&>()))> {
  // The cursor lives only for this call, so a record must own what it keeps.
  JsonCursor in(text);
  try {
    auto record = read(in);
    // Has to come before the return: a complete record followed by further text is a failure, and
    // the record read so far is dropped.
    in.finish();
    return record;
  } catch (const JsonDuplicateKey& duplicate) {
    return StoreError::json(is_known_field(duplicate.key()) ? "duplicate field `" + duplicate.key() + "`"
                                                            : "duplicate key");
  } catch (const JsonError& error) {
    return StoreError::json(error.what());
  }
}

// The three overloads choose the JSON form from the member's type, so changing a member's type
// also changes what is written.
void field(JsonWriter& out, std::string_view name, const std::string& value) {
  out.key(name);
  out.text(value);
}

void field(JsonWriter& out, std::string_view name, std::uint32_t value) {
  out.key(name);
  out.number(value);
}

// The key is written even without a value. An empty vault_color becomes null, which optional_text
// reads back as empty.
void field(JsonWriter& out, std::string_view name, const std::optional<std::string>& value) {
  out.key(name);
  if (value) {
    out.text(*value);
  } else {
    out.null();
  }
}

// The keys must match the table in read_local_profile, which requires all nine; a key missing here
// would make the written profile unreadable.
void write_profile(JsonWriter& out, const LocalProfile& profile) {
  out.begin_object();
  field(out, "username", profile.username);
  field(out, "argon2_salt", profile.argon2_salt);
  out.key("argon2_params");
  out.begin_object();
  field(out, "m_cost", profile.argon2_params.m_cost);
  field(out, "t_cost", profile.argon2_params.t_cost);
  field(out, "p_cost", profile.argon2_params.p_cost);
  out.end_object();
  field(out, "classical_public_key", profile.classical_public_key);
  field(out, "pq_public_key", profile.pq_public_key);
  field(out, "classical_priv_encrypted", profile.classical_priv_encrypted);
  field(out, "pq_priv_encrypted", profile.pq_priv_encrypted);
  field(out, "key_version", profile.key_version);
  field(out, "created_at", profile.created_at);
  out.end_object();
}

// Shared by the index file, the compact entry and the compact list, so a change to the keys or
// their order shows in all three.
void write_vault_meta(JsonWriter& out, const LocalVaultMeta& meta) {
  out.begin_object();
  field(out, "id", meta.id);
  field(out, "title_encrypted", meta.title_encrypted);
  field(out, "eph_classical_public", meta.eph_classical_public);
  field(out, "eph_pq_ciphertext", meta.eph_pq_ciphertext);
  field(out, "wrapped_dek", meta.wrapped_dek);
  field(out, "vault_color", meta.vault_color);
  field(out, "vault_note_encrypted", meta.vault_note_encrypted);
  field(out, "vault_sharing_mode", meta.vault_sharing_mode);
  field(out, "vault_encryption_mode", meta.vault_encryption_mode);
  field(out, "max_versions", meta.max_versions);
  field(out, "created_at", meta.created_at);
  field(out, "updated_at", meta.updated_at);
  field(out, "entry_mac", meta.entry_mac);
  out.end_object();
}

constexpr int pretty_indent = 2;
constexpr int compact = -1;

// About the written size of a list of entries: their texts and, per entry, the keys and layout.
std::size_t estimated_size(const std::vector<LocalVaultMeta>& vaults) {
  // Allows for the keys, the layout and the values not added below, such as the modes, the dates
  // and entry_mac.
  constexpr std::size_t per_entry = 512;
  // Room for the text around the entries. One entry whose counted texts come to 1000 bytes gives
  // 64 + 512 + 1000 = 1576. The sum only guides the reservation, so it need not be exact.
  std::size_t total = 64;
  for (const auto& meta : vaults) {
    total += per_entry + meta.id.size() + meta.title_encrypted.size() + meta.eph_classical_public.size() +
             meta.eph_pq_ciphertext.size() + meta.wrapped_dek.size() + meta.vault_note_encrypted.value_or("").size();
  }
  return total;
}

// Writes with `write`; text that is not UTF-8 cannot be written and is a "JSON error: ".
template <class Write>
StoreResult<std::string> written(int indent, Write write) {
  // The writer is local, so whatever was written before a failure is discarded and the caller gets
  // either the whole text or an error.
  JsonWriter out(indent);
  try {
    write(out);
  } catch (const JsonError& error) {
    return StoreError::json(std::string("cannot write ") + error.what());
  }
  return out.take();
}

}  // namespace

// The parse functions differ only in the read function they pass; the handling of errors and of
// trailing text is common to all of them.
StoreResult<LocalProfile> parse_local_profile(std::string_view text) { return parse_record(text, read_local_profile); }
StoreResult<LocalVaultMeta> parse_vault_meta(std::string_view text) { return parse_record(text, read_vault_meta); }
StoreResult<std::vector<LocalVaultMeta>> parse_vault_index(std::string_view text) {
  return parse_record(text, read_vault_index);
}
StoreResult<LocalStoreMeta> parse_store_meta(std::string_view text) { return parse_record(text, read_store_meta); }
StoreResult<LocalStoreConfig> parse_store_config(std::string_view text) {
  return parse_record(text, read_store_config);
}
StoreResult<std::string> parse_mac_key_file(std::string_view text) { return parse_record(text, read_mac_key_file); }

StoreResult<std::string> pretty_local_profile(const LocalProfile& profile) {
  return written(pretty_indent, [&](JsonWriter& out) { write_profile(out, profile); });
}

// An empty vector is written as an object with an empty `vaults` list, which parse_vault_index
// accepts, whereas it refuses an object without that key.
StoreResult<std::string> pretty_vault_index(const std::vector<LocalVaultMeta>& vaults) {
  return written(pretty_indent, [&](JsonWriter& out) {
    // Reserved before the first write, so that a long list need not regrow the buffer again and
    // again.
    out.reserve(estimated_size(vaults));
    out.begin_object();
    out.key("vaults");
    out.begin_array();
    for (const auto& meta : vaults) write_vault_meta(out, meta);
    out.end_array();
    out.end_object();
  });
}

StoreResult<std::string> pretty_store_meta(const LocalStoreMeta& meta) {
  return written(pretty_indent, [&](JsonWriter& out) {
    out.begin_object();
    field(out, "schema_version", meta.schema_version);
    field(out, "last_migrated_at", meta.last_migrated_at);
    out.end_object();
  });
}

// Both keys are written even when empty, so clearing a setting shows up as null in the text.
StoreResult<std::string> pretty_store_config(const LocalStoreConfig& config) {
  return written(pretty_indent, [&](JsonWriter& out) {
    out.begin_object();
    field(out, "storage_dir_override", config.storage_dir_override);
    field(out, "active_username", config.active_username);
    out.end_object();
  });
}

// Writes the key text unchanged; that it is hex is up to the caller.
StoreResult<std::string> compact_mac_key_file(const std::string& mac_key_hex) {
  return written(compact, [&](JsonWriter& out) {
    out.begin_object();
    field(out, "mac_key", mac_key_hex);
    out.end_object();
  });
}

StoreResult<std::string> compact_vault_meta(const LocalVaultMeta& meta) {
  return written(compact, [&](JsonWriter& out) { write_vault_meta(out, meta); });
}

// A bare array without the `vaults` key, so parse_vault_index does not read it back: it would take
// the outer array for the array form of the index record.
StoreResult<std::string> compact_vault_list(const std::vector<LocalVaultMeta>& vaults) {
  return written(compact, [&](JsonWriter& out) {
    out.reserve(estimated_size(vaults));
    out.begin_array();
    for (const auto& meta : vaults) write_vault_meta(out, meta);
    out.end_array();
  });
}

}  // namespace qls::local_store
