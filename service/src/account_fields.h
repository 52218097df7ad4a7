#pragma once
// Checks shared by every way an account chooses its name and key record (registration and
// enrolment through an identity provider), so both kinds of account share one name space and
// one record shape; a password change re-seals the private keys to the same sizes.
#include <string>

#include "database.h"
#include "json_fields.h"

// 3 to 64 letters, digits, dots, dashes or underscores; answers 400 otherwise.
std::string checked_username(const std::string &username);
// The form a name is compared in, so names differing only in case cannot both exist.
std::string fold_case(std::string text);
// Answers 409 when the name, or one differing only in case, is already taken.
void require_free_username(Transaction &tx, const std::string &username);

Json checked_argon2_params(const Json &params);

// Sizes of the key record's public and sealed private values, in bytes.
inline constexpr size_t kClassicalPublic = 32, kPqPublic = 1184, kClassicalPrivSealed = 60,
                        kPqPrivSealed = 2428;

// The public keys and the sealed private keys, each of its exact size.
struct KeyRecord {
  std::string classical_public_key, pq_public_key, classical_priv_encrypted, pq_priv_encrypted;
};
KeyRecord read_key_record(const JsonFields &fields);
