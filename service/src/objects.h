#pragma once
// Records of stored objects: an object key (owned by an account and usually a vault) has one or
// more versions, each a file of the ObjectStore. Dropping records queues the removal of their
// files until the transaction is committed.
#include <optional>
#include <set>
#include <string>

#include "database.h"
#include "object_store.h"

struct ObjectVersion {
  std::string object_key;
  std::string version_id;
  std::string file;
  int64_t size = 0;
  std::string sha256_hex;
  std::string created_at;
};

std::string create_object_key(Transaction &tx, const std::string &account_id,
                              const std::optional<std::string> &vault_id, const std::string &now);
ObjectVersion add_object_version(Transaction &tx, const std::string &object_key,
                                 const StoredFile &file, const std::string &now);
// The given version of a key, or its newest version when version_id is empty.
std::optional<ObjectVersion> find_object_version(Connection &c, const std::string &object_key,
                                                 const std::string &version_id);
bool object_key_exists(Connection &c, const std::string &object_key);

void drop_object_key(Transaction &tx, ObjectStore &store, const std::string &object_key);
void drop_object_version(Transaction &tx, ObjectStore &store, const std::string &object_key,
                         const std::string &version_id);
void drop_vault_objects(Transaction &tx, ObjectStore &store, const std::string &vault_id);
void drop_account_objects(Transaction &tx, ObjectStore &store, const std::string &account_id);

// Names of every file that some record refers to (for ObjectStore::sweep at start-up).
std::set<std::string> referenced_files(Connection &c);

// Checks an upload against what its completion call claims; throws ApiError on a mismatch.
ObjectVersion verify_upload(Connection &c, const std::string &object_key,
                            const std::string &version_id, const std::string &checksum_sha256,
                            std::optional<int64_t> expected_size);
