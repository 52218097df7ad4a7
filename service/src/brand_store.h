#pragma once
// Each account's brand for published maps: a tagline and a small logo. The logo is kept as
// Base64 in the database (it is at most 256 KiB) under a public id that changes with every upload.
#include <optional>
#include <string>

#include "database.h"

struct StoredLogo {
  std::string bytes;
  std::string content_type;
};

struct BrandRecord {
  std::optional<std::string> tagline;
  std::optional<std::string> logo_public_id;
};

const char *brand_schema();

BrandRecord read_brand(Connection &c, const std::string &account_id);
void store_tagline(Transaction &tx, const std::string &account_id, const std::string &tagline);
void store_logo(Transaction &tx, const std::string &account_id, const StoredLogo &logo);
void delete_logo(Transaction &tx, const std::string &account_id);
std::optional<StoredLogo> logo_of_account(Connection &c, const std::string &account_id);
std::optional<StoredLogo> logo_by_public_id(Connection &c, const std::string &public_id);
