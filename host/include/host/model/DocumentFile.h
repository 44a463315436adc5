// The host's document and book file format: XML written by this host, holding
// everything the model holds, so a saved document reopens identical. Text is
// written with control characters, "%" and characters XML 1.0 forbids escaped
// as %XX or %uXXXX, so any story text survives.
//
// Files are written to a temporary file in the same folder and renamed over
// the target, so a failed save leaves the old file whole. Reading checks the
// structure (known kinds, unique UIDs, children and parents that agree, no
// parent loops) and refuses a file that fails, never following bad data.
#pragma once
#include "host/model/Database.h"

#include <filesystem>
#include <memory>
#include <string>

namespace host::model {

std::string WriteDatabaseText(const Database& db);
// Null when the text is not a sound document file.
std::unique_ptr<Database> ReadDatabaseText(const std::string& text);

bool WriteDatabaseFile(const Database& db, const std::filesystem::path& file);
std::unique_ptr<Database> ReadDatabaseFile(const std::filesystem::path& file);

} // namespace host::model
