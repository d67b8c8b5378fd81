#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// One entry of a sex-specific code list: the codes that begin with low, or,
// with high set, the codes from low up to high followed by "ZZZZZ".
struct CodeListEntry {
    QString low;
    QString high;
    bool isRange() const { return !high.isEmpty(); }
};

// Codes used for males only and for females only, in their fixed order.
const std::vector<CodeListEntry> &MaleCodeList();
const std::vector<CodeListEntry> &FemaleCodeList();

// The ICD-10 codes a search must match for the ICD-10 side of mapping rows,
// given in the rows' order. A seven-character code whose last character is
// a letter stands for its three care episodes (…A, …D, …S); any other code
// stands for itself. Duplicates are kept.
QStringList MappedCodeList(const QStringList &mappedCodes);

// A list of codes written as a JSON array of strings, built from the
// engine's UTF-8 text as rows are read: a list can hold hundreds of
// thousands of codes, and a QString or a document object per code costs
// more than the search itself.
class JsonCodeList final {
public:
    void add(QByteArrayView code);
    // Adds the codes a mapped code stands for, as MappedCodeList does.
    void addMapped(QByteArrayView mapped);

    bool isEmpty() const { return m_count == 0; }
    QString text() const;

private:
    // Adds part, escaped, with the letter after it unless that is 0.
    void addCode(QByteArrayView part, char letter);

    std::string m_json;
    qsizetype m_count = 0;
};
