// history/schema.h
//
// The history file's tables and how a file of any earlier layout is brought
// up to this one. PRAGMA user_version holds the layout's number; each step
// of kMigrations takes a file from number i to i + 1, and a file is brought
// up in one write transaction, so that a stop half-way leaves the old
// layout whole and two programs opening an old file at once migrate it once.
// Example:
//   if (!Migrate(db, &error)) Fail(error);   // db now has kSchemaVersion
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/sqlite_handles.h"

namespace gavrel::history {

// The SQL of each step: kMigrations[0] makes the first layout (version 1)
// in an empty file, kMigrations[i] goes from version i to i + 1.
[[nodiscard]] const std::vector<std::string_view>& Migrations();

// The layout this program reads and writes.
[[nodiscard]] int SchemaVersion();

// The file's layout number (0 for a new, empty file; -1 when unreadable).
[[nodiscard]] int FileSchemaVersion(Database& db);

// Brings db up to SchemaVersion(). Nothing to do for a file already there.
// False, with why in *error, when a step fails (the file keeps its old
// layout) or when the file's layout is newer than this program's (it was
// written by a later version, which this one must not write over).
[[nodiscard]] bool Migrate(Database& db, std::string* error);

}  // namespace gavrel::history
