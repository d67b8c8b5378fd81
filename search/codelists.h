#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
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

// The ICD-10 codes a search must match for the ICD-10 side of a mapping
// row (UTF-8, as stored). The code, its dot removed, stands for itself,
// but a seven-character code whose last character is a letter stands for
// its three care episodes (…A, …D, …S) instead.
std::vector<QByteArray> MappedCodes(QByteArrayView mapped);
