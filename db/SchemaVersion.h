#pragma once
#include <string>

#include "db/Database.h"

namespace rimo::db {

// The schema version this program is built for: the number of the last
// upgrade step the setup knows. Raise it together with a new step.
inline constexpr int kSchemaVersion = 4;

// The database records its schema version as the M_SYSTEM row of this code:
// NUM1 the version, DTM1 when the last upgrade step was applied.
inline constexpr int kSchemaVersionCode = 90;

inline constexpr const char* kSchemaOlderText = "データベースの更新が必要です。セットアップを実行してください。";
inline constexpr const char* kSchemaNewerText =
    "データベースがこの端末のプログラムより新しい版です。この端末のプログラムを更新してください。";

// The stored schema version. A database without the version row (made by
// the first setup) is version 0, and so is one without the schema or the
// table. Sends only statements that cannot fail on a missing table, so it
// may run inside an open transaction.
int storedSchemaVersion(Database& db);

enum class SchemaState { Current, Older, Newer };

struct SchemaCheck {
    SchemaState state = SchemaState::Current;
    int stored = 0;
    // What to tell the user when the state is not Current; empty otherwise.
    std::string text;
};

// Compares the stored version with `programVersion`.
SchemaCheck checkSchemaVersion(Database& db, int programVersion = kSchemaVersion);

} // namespace rimo::db
