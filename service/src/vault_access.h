#pragma once
// Lookups every vault-scoped family shares. A vault id that is not the caller's answers 404 as
// if it did not exist, so nobody learns about another account's vaults.
#include <string>

#include "api_request.h"
#include "database.h"
#include "object_store.h"

void require_own_vault(Connection &c, const std::string &account_id, const std::string &vault_id);

// Moves the vault's updated_at to now, or 1 ms past its old value, so it strictly increases.
std::string touch_vault(Transaction &tx, const std::string &vault_id, const std::string &now);

// Drops the oldest stored blobs beyond the vault's max_versions (the current blob counts).
void prune_versions(Transaction &tx, ObjectStore &store, const std::string &vault_id);

// An `encryption_meta` object stored as sent; capped so one record cannot grow without bound.
std::string stored_meta(const Json &meta);

constexpr const char *kAttachmentNotFound = "Attachment not found";
