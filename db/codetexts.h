#pragma once

#include "core/buildcancel.h"
#include "db/indextexts.h"

#include <QString>
#include <memory>

struct sqlite3;

// The ICD10 table's texts as the searches take them: code, Chinese name,
// English name and flag of every row in the engine's order of ICD10_NO,
// the names folded as IndexTexts folds them, with the digest of them all.
// The code index and the quick search of one open file share one reading.
struct CodeTexts {
    enum Column { Code, ChineseName, EnglishName, Flag };
    static constexpr int columns = 4;

    IndexTexts texts{columns};
    quint64 digest = 0; // IndexTexts::addTo
};

// Reads the texts through the connection, with room made by the size the
// data tool stored (see StoreCodeTextsSize) or, without one, by measuring
// the table. Throws icd::Error with the engine's message (DamagedFileError
// for a damaged file) when the table cannot be read, BuildCancelled once
// cancelled is set.
std::shared_ptr<const CodeTexts> ReadCodeTexts(sqlite3 *db, const BuildCancelFlag &cancelled);

// The texts of rows held in memory, digested as read ones are.
std::shared_ptr<const CodeTexts> DigestCodeTexts(IndexTexts texts);

// The texts of the database at address, which db was opened on: read once
// for every build that asks while any of them holds them, when the address
// names content that cannot change (CodeDatabase::NamesFixedContent), and
// read through db alone otherwise. A build that asks while another reads
// waits for that reading; when that one fails or is cancelled, the waiter
// reads itself, so that it meets the file's error itself and never another
// build's cancelling. Throws as ReadCodeTexts.
std::shared_ptr<const CodeTexts> SharedCodeTexts(const QString &address, sqlite3 *db,
                                                 const BuildCancelFlag &cancelled);

// Stores the size of the texts beside the rows, for ReadCodeTexts to make
// room at once (the data tool). Throws icd::Error when it cannot.
void StoreCodeTextsSize(sqlite3 *db, const CodeTexts &texts);
