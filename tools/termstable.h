#pragma once

struct sqlite3;

// Writes the TERMS table (TERM, ICD10_NO, SOURCE) into a database whose
// ICD10, ICD9 and CM tables are written: the ICD-9-CM names, Chinese and
// English, led through the mapping to the codes they map to (to the codes'
// common category when they map to many), and the abbreviation and
// synonym lists that ship with the tool. Terms for codes the database
// lacks are left out; the other tables are not touched. Returns the number
// of terms written; throws InputError when the table cannot be
// written.
int WriteEntryTerms(sqlite3 *db);
