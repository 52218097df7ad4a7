/*
 * Turns the JSON arguments of commands into the records the local store takes. RecordFields hides
 * whether a record came as an object or an array, and each record reader lists its field names
 * once and then asks for them by name. Errors gain context on the way out: each level puts its
 * struct and field, or its element number, before the message. The vault metadata update is read
 * differently, straight from the command's own arguments.
 */
#include "command_args.hpp"

#include <array>
#include <string>
#include <string_view>

namespace qls::shell {
namespace {

using fw::ValueError;

// Gives the fields of one record by name, from its object or array form.
class RecordFields {
 public:
  // The order of names is the array form's layout, since a name's position is the index of its
  // element. The JSON value is kept by reference and must outlive this object.
  RecordFields(const nlohmann::json& value, std::string_view record, std::vector<std::string_view> names)
      : value_(value), record_(record), names_(std::move(names)) {
    if (!value.is_object() && !value.is_array()) {
      throw ValueError("expected struct " + record_ + ", found " + std::string(value.type_name()));
    }
    // Only extra elements are refused here. A shorter array passes, and find() reports the fields
    // it lacks as absent.
    if (value.is_array() && value.size() > names_.size()) {
      throw ValueError("struct " + record_ + " has " + std::to_string(names_.size()) + " fields, found " +
                       std::to_string(value.size()) + " elements");
    }
  }

  // The field's value, or nothing when it is absent (null counts as given).
  const nlohmann::json* find(std::string_view name) const {
    if (value_.is_object()) {
      const auto found = value_.find(name);
      return found == value_.end() ? nullptr : &*found;
    }
    for (std::size_t index = 0; index < names_.size(); ++index) {
      // In a RotatedVaultEntry, title_encrypted has index 1, so an array with one element has no
      // value for it.
      if (names_[index] == name) return index < value_.size() ? &value_[index] : nullptr;
    }
    return nullptr;
  }

  // Runs a read and puts the struct and field before any ValueError. A bad m_cost inside a profile
  // is therefore reported under LocalProfile, argon2_params, then Argon2Params, m_cost. Other
  // exceptions pass through unchanged.
  template <class Read>
  auto in_field(std::string_view name, Read&& read) const {
    try {
      return read();
    } catch (const ValueError& error) {
      throw ValueError("struct " + record_ + ", field `" + std::string(name) + "`: " + error.what());
    }
  }

  // Only an absent field is reported as missing; a null is handed to read, which decides about it.
  template <class Read>
  auto required(std::string_view name, Read&& read) const {
    const auto* field = find(name);
    if (!field) throw ValueError("struct " + record_ + ": missing field `" + std::string(name) + "`");
    return in_field(name, [&] { return read(*field); });
  }

  // Absent and null both give an empty result, so callers cannot tell them apart. A value of the
  // wrong type still throws.
  std::optional<std::string> optional_text(std::string_view name) const {
    const auto* field = find(name);
    if (!field || field->is_null()) return std::nullopt;
    return in_field(name, [&] { return fw::read_text(*field); });
  }

 private:

  const nlohmann::json& value_;
  std::string record_;
  std::vector<std::string_view> names_;
};

// Takes JSON and returns a value like the simple readers, so read_local_profile can pass it to
// required() for the nested record.
local_store::Argon2Params read_argon2_params(const nlohmann::json& value) {
  const RecordFields fields(value, "Argon2Params", {"m_cost", "t_cost", "p_cost"});
  local_store::Argon2Params params;
  params.m_cost = fields.required("m_cost", fw::read_u32);
  params.t_cost = fields.required("t_cost", fw::read_u32);
  params.p_cost = fields.required("p_cost", fw::read_u32);
  return params;
}

}  // namespace

local_store::LocalProfile read_local_profile(const nlohmann::json& value) {
  // Moving a name in this list changes which array element it stands for, while the object form is
  // unaffected.
  const RecordFields fields(value, "LocalProfile",
                            {"username", "argon2_salt", "argon2_params", "classical_public_key", "pq_public_key",
                             "classical_priv_encrypted", "pq_priv_encrypted", "key_version", "created_at"});
  local_store::LocalProfile profile;
  // Fields are read one after another and the first bad one throws, so this order decides which
  // error is reported when several are wrong.
  profile.username = fields.required("username", fw::read_text);
  profile.argon2_salt = fields.required("argon2_salt", fw::read_text);
  profile.argon2_params = fields.required("argon2_params", read_argon2_params);
  profile.classical_public_key = fields.required("classical_public_key", fw::read_text);
  profile.pq_public_key = fields.required("pq_public_key", fw::read_text);
  profile.classical_priv_encrypted = fields.required("classical_priv_encrypted", fw::read_text);
  profile.pq_priv_encrypted = fields.required("pq_priv_encrypted", fw::read_text);
  profile.key_version = fields.required("key_version", fw::read_u32);
  profile.created_at = fields.required("created_at", fw::read_text);
  return profile;
}

local_store::RotatedVaultEntry read_rotated_vault_entry(const nlohmann::json& value) {
  const RecordFields fields(value, "RotatedVaultEntry", {"id", "title_encrypted", "vault_note_encrypted"});
  local_store::RotatedVaultEntry entry;
  entry.id = fields.required("id", fw::read_text);
  entry.title_encrypted = fields.required("title_encrypted", fw::read_text);
  // The one field that may be left out: an array of just an id and a title gives an entry without
  // a note.
  entry.vault_note_encrypted = fields.optional_text("vault_note_encrypted");
  return entry;
}

std::vector<local_store::RotatedVaultEntry> read_rotated_vault_entries(const nlohmann::json& value) {
  // Only the list itself must be an array; each element may take either record form.
  if (!value.is_array()) throw ValueError("expected a sequence, found " + std::string(value.type_name()));
  std::vector<local_store::RotatedVaultEntry> entries;
  entries.reserve(value.size());
  for (std::size_t index = 0; index < value.size(); ++index) {
    try {
      // One bad element ends the whole read, so callers never get part of a list. Element numbers
      // in the message count from zero.
      entries.push_back(read_rotated_vault_entry(value[index]));
    } catch (const ValueError& error) {
      throw ValueError("element " + std::to_string(index) + ": " + error.what());
    }
  }
  return entries;
}

// These values are separate arguments and not fields of one record, so their errors get no struct
// prefix from in_field.
local_store::VaultMetaUpdate read_vault_meta_update(const fw::ArgumentReader& arguments) {
  local_store::VaultMetaUpdate update;
  update.vault_color = arguments.optional_text("vaultColor");
  update.vault_note_encrypted = arguments.optional_text("vaultNoteEncrypted");
  update.vault_sharing_mode = arguments.optional_text("vaultSharingMode");
  update.vault_encryption_mode = arguments.optional_text("vaultEncryptionMode");
  update.max_versions = arguments.optional_count("maxVersions");
  update.title_encrypted = arguments.optional_text("titleEncrypted");
  update.eph_classical_public = arguments.optional_text("ephClassicalPublic");
  update.eph_pq_ciphertext = arguments.optional_text("ephPqCiphertext");
  update.wrapped_dek = arguments.optional_text("wrappedDek");
  return update;
}

}  // namespace qls::shell
