#pragma once
#include "database.h"

// Creates the tables of the core families (accounts, vaults, objects, files, shares,
// publications). Families added later create their own through Database::add_schema.
void create_core_schema(Database &db);
