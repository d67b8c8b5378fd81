#pragma once

struct sqlite3;

// Gives the connection the SQL function icd_fold(value): a text with its
// look-alike characters folded to NFC (icd::FoldUtf8); any other value,
// NULL included, as it is. Returns false when the engine refuses it.
bool AddFoldFunction(sqlite3 *db);

// Takes the function away again.
void RemoveFoldFunction(sqlite3 *db);
