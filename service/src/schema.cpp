/*
 * Holds the SQL for the core tables and their indexes as one text and passes it to the Database
 * through add_schema. Rows hang from accounts: a vault belongs to an account, and versions,
 * attachments, shares and publications belong to a vault. The ON DELETE CASCADE clauses carry a
 * deletion down those links, so deleting an account row takes its vaults and then their rows too.
 * Stored content is described separately, with object_keys naming an object and objects naming the
 * file behind each of its versions. Columns such as blob_key and payload_key hold object keys by
 * value, without a foreign key.
 */
#include "schema.h"

namespace {

// Each referenced table is created before those that point to it. Cascades remove rows, not the
// files named in objects.file, so code that deletes a vault or account must deal with those files
// itself. That column is UNIQUE, so two object versions cannot share one file. Defaults apply when
// an insert leaves the column out: total_version_count then starts at 0, which makes the first
// upload version 1. The index blob_versions_by_number serves the lookup of the newest version but
// is not unique; distinct numbers come from that counter, which each upload raises by one.
constexpr const char *kCoreSchema = R"SQL(
CREATE TABLE IF NOT EXISTS service_secrets (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY,
  username TEXT UNIQUE,
  username_folded TEXT UNIQUE,
  auth_salt TEXT,
  auth_hash TEXT,
  argon2_salt TEXT,
  argon2_params TEXT,
  classical_public_key TEXT,
  pq_public_key TEXT,
  classical_priv_encrypted TEXT,
  pq_priv_encrypted TEXT,
  key_version INTEGER NOT NULL DEFAULT 1,
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS refresh_tokens_by_account ON refresh_tokens(account_id);

CREATE TABLE IF NOT EXISTS unlock_methods (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  kind TEXT NOT NULL,
  label TEXT NOT NULL,
  wrapped_master_key TEXT NOT NULL,
  created_at TEXT NOT NULL,
  last_used_at TEXT,
  PRIMARY KEY (account_id, id)
);

CREATE TABLE IF NOT EXISTS vaults (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  title_encrypted TEXT NOT NULL,
  vault_color TEXT,
  vault_note_encrypted TEXT,
  vault_sharing_mode TEXT NOT NULL DEFAULT 'private',
  vault_encryption_mode TEXT NOT NULL DEFAULT 'standard',
  max_versions INTEGER NOT NULL DEFAULT 50,
  vault_labels TEXT NOT NULL DEFAULT '[]',
  blob_key TEXT NOT NULL,
  total_version_count INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS vaults_by_account ON vaults(account_id, updated_at);

-- The envelope of a vault's next upload: a record write keeps it here until its blob arrives.
-- (Apart from the vault rows, so that listing vaults reads small rows.)
CREATE TABLE IF NOT EXISTS pending_envelopes (
  vault_id TEXT PRIMARY KEY REFERENCES vaults(id) ON DELETE CASCADE,
  eph_classical_public TEXT NOT NULL,
  eph_pq_ciphertext TEXT NOT NULL,
  wrapped_dek TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS object_keys (
  object_key TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  vault_id TEXT REFERENCES vaults(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS object_keys_by_vault ON object_keys(vault_id);
CREATE INDEX IF NOT EXISTS object_keys_by_account ON object_keys(account_id);

CREATE TABLE IF NOT EXISTS objects (
  object_key TEXT NOT NULL REFERENCES object_keys(object_key) ON DELETE CASCADE,
  version_id TEXT NOT NULL,
  file TEXT NOT NULL UNIQUE,
  size_bytes INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  created_at TEXT NOT NULL,
  PRIMARY KEY (object_key, version_id)
);

CREATE TABLE IF NOT EXISTS blob_versions (
  vault_id TEXT NOT NULL REFERENCES vaults(id) ON DELETE CASCADE,
  version_id TEXT NOT NULL,
  version_number INTEGER NOT NULL,
  eph_classical_public TEXT NOT NULL,
  eph_pq_ciphertext TEXT NOT NULL,
  wrapped_dek TEXT NOT NULL,
  size_bytes INTEGER NOT NULL,
  saved_at TEXT NOT NULL,
  PRIMARY KEY (vault_id, version_id)
);
CREATE INDEX IF NOT EXISTS blob_versions_by_number ON blob_versions(vault_id, version_number);

CREATE TABLE IF NOT EXISTS attachments (
  id TEXT PRIMARY KEY,
  vault_id TEXT NOT NULL REFERENCES vaults(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  content_type TEXT NOT NULL,
  declared_size INTEGER NOT NULL,
  node_id TEXT,
  encrypted INTEGER NOT NULL,
  encryption_meta TEXT NOT NULL,
  status TEXT NOT NULL,
  object_key TEXT NOT NULL,
  size_bytes INTEGER NOT NULL,
  uploaded_at TEXT NOT NULL,
  version_id TEXT
);
CREATE INDEX IF NOT EXISTS attachments_by_vault ON attachments(vault_id);

CREATE TABLE IF NOT EXISTS shares (
  id TEXT PRIMARY KEY,
  vault_id TEXT NOT NULL REFERENCES vaults(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  scope TEXT NOT NULL,
  include_attachments INTEGER NOT NULL,
  passphrase_hint TEXT,
  expires_at TEXT,
  content_type TEXT NOT NULL,
  declared_size INTEGER NOT NULL,
  encryption_meta TEXT NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL,
  object_key TEXT NOT NULL,
  version_id TEXT,
  size_bytes INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS shares_by_vault ON shares(vault_id, created_at);

CREATE TABLE IF NOT EXISTS share_files (
  id TEXT PRIMARY KEY,
  share_id TEXT NOT NULL REFERENCES shares(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  content_type TEXT NOT NULL,
  declared_size INTEGER NOT NULL,
  node_id TEXT,
  source_attachment_id TEXT,
  encryption_meta TEXT NOT NULL,
  status TEXT NOT NULL,
  object_key TEXT NOT NULL,
  version_id TEXT,
  size_bytes INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS share_files_by_share ON share_files(share_id);

-- One publication per vault. The live_* columns describe what readers get; a republish writes a
-- new generation beside it and switches over only when its payload completes.
CREATE TABLE IF NOT EXISTS publications (
  id TEXT PRIMARY KEY,
  vault_id TEXT NOT NULL UNIQUE REFERENCES vaults(id) ON DELETE CASCADE,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  include_attachments INTEGER NOT NULL,
  branding_mode TEXT NOT NULL,
  status TEXT NOT NULL,
  generation INTEGER NOT NULL,
  payload_key TEXT NOT NULL,
  live_generation INTEGER,
  live_payload_key TEXT,
  live_version_id TEXT,
  live_size_bytes INTEGER NOT NULL DEFAULT 0,
  live_branding_mode TEXT,
  live_include_attachments INTEGER,
  published_at TEXT,
  created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS publication_files (
  id TEXT PRIMARY KEY,
  publication_id TEXT NOT NULL REFERENCES publications(id) ON DELETE CASCADE,
  generation INTEGER NOT NULL,
  name TEXT NOT NULL,
  content_type TEXT NOT NULL,
  declared_size INTEGER NOT NULL,
  node_id TEXT,
  source_attachment_id TEXT,
  status TEXT NOT NULL,
  object_key TEXT NOT NULL,
  version_id TEXT,
  size_bytes INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS publication_files_by_publication
  ON publication_files(publication_id, generation);
)SQL";

}  // namespace

// Every statement in the text carries IF NOT EXISTS, so running it against an existing database
// creates only the tables and indexes that are absent. A table that is already there keeps its old
// shape: a column added to the text reaches new databases only, and existing ones need an ALTER
// TABLE of their own. The text is a string literal with static storage, so the pointer stays valid
// for the whole run even if the Database keeps it. Tables of later families that reference
// accounts or vaults rely on the ones created here.
void create_core_schema(Database &db) { db.add_schema(kCoreSchema); }
