/*
 * Keeps the database rows for object keys and their versions in step with the files in the
 * ObjectStore. A file is stored first and its StoredFile then recorded by add_object_version(), so
 * a row names a file that already exists. The drop functions work the other way round: they note
 * the file names, delete the rows, and let the files go after the commit. All writes use the
 * caller's transaction, so they take effect together with whatever else it changes.
 */
#include "objects.h"

#include "api_error.h"
#include "crypto.h"

namespace {

// Reads the names at once, because the rows are about to be deleted, and captures each by value
// for the later callback. The store is captured by reference and must outlive the transaction. If
// the transaction rolls back, the rows still have their files.
void queue_removal(Transaction &tx, ObjectStore &store, Query files) {
  while (files.next()) {
    std::string name = files.text(0);
    tx.after_commit([&store, name] { store.remove(name); });
  }
}

}  // namespace

std::string create_object_key(Transaction &tx, const std::string &account_id,
                              const std::optional<std::string> &vault_id, const std::string &now) {
  std::string key = new_uuid();
  tx.run("INSERT INTO object_keys (object_key, account_id, vault_id, created_at) VALUES (?,?,?,?)",
         key, account_id, vault_id, now);
  return key;
}

ObjectVersion add_object_version(Transaction &tx, const std::string &object_key,
                                 const StoredFile &file, const std::string &now) {
  ObjectVersion version{object_key, new_uuid(), file.name, file.size, file.sha256_hex, now};
  tx.run(
      "INSERT INTO objects (object_key, version_id, file, size_bytes, sha256, created_at) "
      "VALUES (?,?,?,?,?,?)",
      object_key, version.version_id, file.name, file.size, file.sha256_hex, now);
  return version;
}

std::optional<ObjectVersion> find_object_version(Connection &c, const std::string &object_key,
                                                 const std::string &version_id) {
  Query q = version_id.empty()
                ? c.query("SELECT version_id, file, size_bytes, sha256, created_at FROM objects "
                          "WHERE object_key = ? ORDER BY rowid DESC LIMIT 1",
                          object_key)
                : c.query("SELECT version_id, file, size_bytes, sha256, created_at FROM objects "
                          "WHERE object_key = ? AND version_id = ?",
                          object_key, version_id);
  if (!q.next()) return std::nullopt;
  return ObjectVersion{object_key, q.text(0), q.text(1), q.integer(2), q.text(3), q.text(4)};
}

// True as soon as the key is created, even while find_object_version() still finds no version for
// it.
bool object_key_exists(Connection &c, const std::string &object_key) {
  return c.scalar("SELECT 1 FROM object_keys WHERE object_key = ?", object_key).has_value();
}

void drop_object_key(Transaction &tx, ObjectStore &store, const std::string &object_key) {
  // Must come before the DELETE; afterwards the query could no longer be relied on to find the
  // files.
  queue_removal(tx, store, tx.query("SELECT file FROM objects WHERE object_key = ?", object_key));
  tx.run("DELETE FROM object_keys WHERE object_key = ?", object_key);
}

void drop_object_version(Transaction &tx, ObjectStore &store, const std::string &object_key,
                         const std::string &version_id) {
  // An empty version_id is matched literally here and does not mean the newest version, unlike in
  // find_object_version(). The key itself stays.
  queue_removal(tx, store,
                tx.query("SELECT file FROM objects WHERE object_key = ? AND version_id = ?",
                         object_key, version_id));
  tx.run("DELETE FROM objects WHERE object_key = ? AND version_id = ?", object_key, version_id);
}

void drop_vault_objects(Transaction &tx, ObjectStore &store, const std::string &vault_id) {
  // The join needs the object_keys rows, so the files are looked up before those rows go. Keys
  // with a NULL vault_id do not match and are left for drop_account_objects().
  queue_removal(tx, store,
                tx.query("SELECT o.file FROM objects o JOIN object_keys k "
                         "ON k.object_key = o.object_key WHERE k.vault_id = ?",
                         vault_id));
  tx.run("DELETE FROM object_keys WHERE vault_id = ?", vault_id);
}

void drop_account_objects(Transaction &tx, ObjectStore &store, const std::string &account_id) {
  queue_removal(tx, store,
                tx.query("SELECT o.file FROM objects o JOIN object_keys k "
                         "ON k.object_key = o.object_key WHERE k.account_id = ?",
                         account_id));
  tx.run("DELETE FROM object_keys WHERE account_id = ?", account_id);
}

std::set<std::string> referenced_files(Connection &c) {
  std::set<std::string> names;
  Query q = c.query("SELECT file FROM objects");
  while (q.next()) names.insert(q.text(0));
  return names;
}

// Compares against the hash and size recorded when the file was stored, so the file is not read
// again. The returned version tells a caller that passed an empty version_id which one was
// checked.
ObjectVersion verify_upload(Connection &c, const std::string &object_key,
                            const std::string &version_id, const std::string &checksum_sha256,
                            std::optional<int64_t> expected_size) {
  auto version = find_object_version(c, object_key, version_id);
  if (!version) {
    if (version_id.empty()) throw bad_request("Nothing has been uploaded for this file yet");
    throw bad_request("Unknown storage version for this file");
  }
  if (!constant_time_equal(version->sha256_hex, checksum_sha256))
    throw ApiError(400, "checksum_mismatch", "Uploaded file does not match its checksum");
  // Without an expected size, the checksum alone decides.
  if (expected_size && *expected_size != version->size)
    throw ApiError(400, "checksum_mismatch", "Uploaded file does not match its declared size");
  return *version;
}
