#pragma once

struct sqlite3;

// Folds the names already stored in a database being written (a script's
// rows) into NFC, as every other way in stores them. Returns the number of
// names changed. Throws InputError when the database refuses.
int FoldStoredNames(sqlite3 *db);
