// The schema, as numbered migrations applied in order at start. A database
// remembers which ones it has, so each runs exactly once.
#pragma once

#include <string>
#include <vector>

#include "server/database.h"

namespace vorla::rank {

struct Migration {
    int version;
    std::string sql;  // {id} and {blob} stand for the engine's own spellings
};

const std::vector<Migration>& migrations();

// Applies the missing migrations, each in a transaction of its own; returns
// how many ran. Throws DatabaseError when one fails (that one is rolled back).
int migrate(Database& db);

}  // namespace vorla::rank
