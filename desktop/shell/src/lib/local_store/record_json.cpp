#include "local_store/record_json.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace qls::local_store {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A record that cannot be read; turned into a "JSON error: " at the edge of this file.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every field name of the store's records. A duplicate key is named in the
// error only when it is one of these, so that no other file content is echoed.
bool is_known_field(const std::string& name) {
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

// Parses one JSON value; a key given twice in one object is refused. Errors
// carry a byte position or a field name, never the file's text.
StoreResult<Json> parse_strict(std::string_view text) {
  std::vector<std::set<std::string>> open_objects;
  std::optional<std::string> duplicate;
  const Json::parser_callback_t watch_keys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      open_objects.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      open_objects.pop_back();
    } else if (event == Json::parse_event_t::key && !duplicate) {
      auto key = parsed.get<std::string>();
      if (!open_objects.back().insert(key).second) duplicate = std::move(key);
    }
    return true;
  };
  Json value;
  try {
    value = Json::parse(text.begin(), text.end(), watch_keys);
  } catch (const Json::parse_error& error) {
    return StoreError::json("syntax error at byte " + std::to_string(error.byte));
  }
  if (duplicate) {
    return StoreError::json(is_known_field(*duplicate) ? "duplicate field `" + *duplicate + "`" : "duplicate key");
  }
  return value;
}

// The fields of one record, from its object form or its array form.
class RecordFields {
 public:
  RecordFields(const Json& value, std::string_view record, std::initializer_list<std::string_view> names)
      : value_(value), record_(record), names_(names) {
    if (value.is_array()) {
      if (value.size() != names_.size()) {
        throw RecordError("expected " + std::to_string(names_.size()) + " fields for " + record_ + ", found " +
                          std::to_string(value.size()));
      }
    } else if (!value.is_object()) {
      throw RecordError("expected " + record_ + " as an object or an array, found " + value.type_name());
    }
  }

  // The field's value, or nothing when the key is absent.
  const Json* find(std::string_view name) const {
    if (value_.is_object()) {
      const auto found = value_.find(name);
      return found == value_.end() ? nullptr : &*found;
    }
    const auto position = std::find(names_.begin(), names_.end(), name);
    return &value_[static_cast<std::size_t>(position - names_.begin())];
  }

  const Json& required(std::string_view name) const {
    const auto* field = find(name);
    if (!field) throw RecordError("missing field `" + std::string(name) + "` in " + record_);
    return *field;
  }

  std::string text(std::string_view name) const { return as_text(name, required(name)); }

  std::string text_or(std::string_view name, std::string fallback) const {
    const auto* field = find(name);
    return field ? as_text(name, *field) : fallback;
  }

  std::optional<std::string> optional_text(std::string_view name) const {
    const auto* field = find(name);
    if (!field || field->is_null()) return std::nullopt;
    return as_text(name, *field);
  }

  std::uint32_t u32(std::string_view name) const {
    const auto& field = required(name);
    const bool in_range = field.is_number_unsigned() && field.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
    if (!in_range) throw wrong_type(name, "an unsigned 32-bit integer", field);
    return static_cast<std::uint32_t>(field.get<std::uint64_t>());
  }

  RecordError wrong_type(std::string_view name, std::string_view expected, const Json& found) const {
    return RecordError("invalid type for field `" + std::string(name) + "` in " + record_ + ": expected " +
                       std::string(expected) + ", found " + (found.is_number() ? "a number" : found.type_name()));
  }

 private:
  std::string as_text(std::string_view name, const Json& field) const {
    if (!field.is_string()) throw wrong_type(name, "a string", field);
    return field.get<std::string>();
  }

  const Json& value_;
  std::string record_;
  std::vector<std::string_view> names_;
};

Argon2Params read_argon2_params(const Json& value) {
  const RecordFields fields(value, "Argon2Params", {"m_cost", "t_cost", "p_cost"});
  return {fields.u32("m_cost"), fields.u32("t_cost"), fields.u32("p_cost")};
}

LocalProfile read_local_profile(const Json& value) {
  const RecordFields fields(value, "LocalProfile",
                            {"username", "argon2_salt", "argon2_params", "classical_public_key", "pq_public_key",
                             "classical_priv_encrypted", "pq_priv_encrypted", "key_version", "created_at"});
  LocalProfile profile;
  profile.username = fields.text("username");
  profile.argon2_salt = fields.text("argon2_salt");
  profile.argon2_params = read_argon2_params(fields.required("argon2_params"));
  profile.classical_public_key = fields.text("classical_public_key");
  profile.pq_public_key = fields.text("pq_public_key");
  profile.classical_priv_encrypted = fields.text("classical_priv_encrypted");
  profile.pq_priv_encrypted = fields.text("pq_priv_encrypted");
  profile.key_version = fields.u32("key_version");
  profile.created_at = fields.text("created_at");
  return profile;
}

LocalVaultMeta read_vault_meta(const Json& value) {
  const RecordFields fields(value, "LocalVaultMeta",
                            {"id", "title_encrypted", "eph_classical_public", "eph_pq_ciphertext", "wrapped_dek",
                             "vault_color", "vault_note_encrypted", "vault_sharing_mode", "vault_encryption_mode",
                             "max_versions", "created_at", "updated_at", "entry_mac"});
  LocalVaultMeta meta;
  meta.id = fields.text("id");
  meta.title_encrypted = fields.text("title_encrypted");
  meta.eph_classical_public = fields.text("eph_classical_public");
  meta.eph_pq_ciphertext = fields.text("eph_pq_ciphertext");
  meta.wrapped_dek = fields.text("wrapped_dek");
  meta.vault_color = fields.optional_text("vault_color");
  meta.vault_note_encrypted = fields.optional_text("vault_note_encrypted");
  meta.vault_sharing_mode = fields.text_or("vault_sharing_mode", "private");
  meta.vault_encryption_mode = fields.text_or("vault_encryption_mode", "standard");
  meta.max_versions = fields.u32("max_versions");
  meta.created_at = fields.text("created_at");
  meta.updated_at = fields.text("updated_at");
  meta.entry_mac = fields.optional_text("entry_mac");
  return meta;
}

std::vector<LocalVaultMeta> read_vault_index(const Json& value) {
  const RecordFields fields(value, "VaultIndex", {"vaults"});
  const auto& list = fields.required("vaults");
  if (!list.is_array()) throw fields.wrong_type("vaults", "a list", list);
  std::vector<LocalVaultMeta> vaults;
  vaults.reserve(list.size());
  for (const auto& entry : list) vaults.push_back(read_vault_meta(entry));
  return vaults;
}

LocalStoreMeta read_store_meta(const Json& value) {
  const RecordFields fields(value, "LocalStoreMeta", {"schema_version", "last_migrated_at"});
  return {fields.u32("schema_version"), fields.text("last_migrated_at")};
}

LocalStoreConfig read_store_config(const Json& value) {
  const RecordFields fields(value, "LocalStoreConfig", {"storage_dir_override", "active_username"});
  return {fields.optional_text("storage_dir_override"), fields.optional_text("active_username")};
}

std::string read_mac_key_file(const Json& value) {
  const RecordFields fields(value, "IndexMacKeyFile", {"mac_key"});
  return fields.text("mac_key");
}

template <class Read>
auto parse_record(std::string_view text, Read read) -> StoreResult<decltype(read(std::declval<const Json&>()))> {
  auto parsed = parse_strict(text);
  if (!parsed) return parsed.error();
  try {
    return read(parsed.value());
  } catch (const RecordError& error) {
    return StoreError::json(error.what());
  }
}

OrderedJson optional_json(const std::optional<std::string>& value) {
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

OrderedJson profile_json(const LocalProfile& profile) {
  OrderedJson params = OrderedJson::object();
  params["m_cost"] = profile.argon2_params.m_cost;
  params["t_cost"] = profile.argon2_params.t_cost;
  params["p_cost"] = profile.argon2_params.p_cost;
  OrderedJson json = OrderedJson::object();
  json["username"] = profile.username;
  json["argon2_salt"] = profile.argon2_salt;
  json["argon2_params"] = std::move(params);
  json["classical_public_key"] = profile.classical_public_key;
  json["pq_public_key"] = profile.pq_public_key;
  json["classical_priv_encrypted"] = profile.classical_priv_encrypted;
  json["pq_priv_encrypted"] = profile.pq_priv_encrypted;
  json["key_version"] = profile.key_version;
  json["created_at"] = profile.created_at;
  return json;
}

OrderedJson vault_meta_json(const LocalVaultMeta& meta) {
  OrderedJson json = OrderedJson::object();
  json["id"] = meta.id;
  json["title_encrypted"] = meta.title_encrypted;
  json["eph_classical_public"] = meta.eph_classical_public;
  json["eph_pq_ciphertext"] = meta.eph_pq_ciphertext;
  json["wrapped_dek"] = meta.wrapped_dek;
  json["vault_color"] = optional_json(meta.vault_color);
  json["vault_note_encrypted"] = optional_json(meta.vault_note_encrypted);
  json["vault_sharing_mode"] = meta.vault_sharing_mode;
  json["vault_encryption_mode"] = meta.vault_encryption_mode;
  json["max_versions"] = meta.max_versions;
  json["created_at"] = meta.created_at;
  json["updated_at"] = meta.updated_at;
  json["entry_mac"] = optional_json(meta.entry_mac);
  return json;
}

constexpr int pretty_indent = 2;
constexpr int compact = -1;

// Text that is not UTF-8 cannot be written as JSON; that is a "JSON error: ".
StoreResult<std::string> dump(const OrderedJson& json, int indent) {
  try {
    return json.dump(indent);
  } catch (const OrderedJson::type_error& error) {
    return StoreError::json(std::string("cannot write a value: ") +
                            (error.id == 316 ? "text that is not valid UTF-8" : "unsupported value"));
  }
}

}  // namespace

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
  return dump(profile_json(profile), pretty_indent);
}

StoreResult<std::string> pretty_vault_index(const std::vector<LocalVaultMeta>& vaults) {
  OrderedJson list = OrderedJson::array();
  for (const auto& meta : vaults) list.push_back(vault_meta_json(meta));
  OrderedJson index = OrderedJson::object();
  index["vaults"] = std::move(list);
  return dump(index, pretty_indent);
}

StoreResult<std::string> pretty_store_meta(const LocalStoreMeta& meta) {
  OrderedJson json = OrderedJson::object();
  json["schema_version"] = meta.schema_version;
  json["last_migrated_at"] = meta.last_migrated_at;
  return dump(json, pretty_indent);
}

StoreResult<std::string> pretty_store_config(const LocalStoreConfig& config) {
  OrderedJson json = OrderedJson::object();
  json["storage_dir_override"] = optional_json(config.storage_dir_override);
  json["active_username"] = optional_json(config.active_username);
  return dump(json, pretty_indent);
}

StoreResult<std::string> compact_mac_key_file(const std::string& mac_key_hex) {
  OrderedJson json = OrderedJson::object();
  json["mac_key"] = mac_key_hex;
  return dump(json, compact);
}

StoreResult<std::string> compact_vault_meta(const LocalVaultMeta& meta) { return dump(vault_meta_json(meta), compact); }

}  // namespace qls::local_store
