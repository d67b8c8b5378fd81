#pragma once

struct sqlite3;

// Works out the program's code index and quick search from a database whose
// code tables and terms are written, and stores them beside those tables,
// so that the program loads them at start instead of working them out.
// Throws InputError when they cannot be stored.
void WriteStoredIndexes(sqlite3 *db);
