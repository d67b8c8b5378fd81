#pragma once

#include "tools/importreport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct zip;

// What a workbook may hold before it is refused as no table of codes: the
// package parts read whole, the shared strings (their part, how many and
// their characters together), a sheet (its part, its rows and its cells),
// any one cell (Excel itself holds at most 32,767 characters in a cell), any
// one row, and any one tag or text between tags of any part. A part small
// on disk may unpack to much more, so each is bounded by what it holds. The
// full NHIA table has about 97,000 rows and 290,000 texts of 10 million
// characters; the bounds leave it room several times over.
struct XlsxLimits {
    qint64 smallPartBytes = 16 << 20;    // the workbook and its relationships
    qint64 sharedStringsBytes = 128 << 20;
    qint64 sharedStrings = 1'000'000;
    qint64 sharedStringCharacters = 32 << 20;
    qint64 sheetBytes = 256 << 20;
    qint64 sheetRows = 300'000;
    qint64 sheetCells = 2'000'000;
    qint64 cellCharacters = 32767;
    qint64 rowCharacters = 1 << 20;
    qint64 tokenBytes = 1 << 20;
};

// A cell of a sheet row that holds a value; column from 0 (A).
struct SheetCell {
    int column;
    QString text;
};
// The cells of a row that hold a value, in the order the sheet gives them;
// the empty columns between them take no room.
using SheetRow = QList<SheetCell>;

// An Excel workbook (.xlsx) opened for reading its sheets' cell text. The
// package is read with libzip, its parts with QXmlStreamReader. Throws
// InputError on a file that is no readable workbook.
class XlsxWorkbook final {
public:
    explicit XlsxWorkbook(const QString &path, const XlsxLimits &limits = {});
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // Sheet names in workbook order.
    QStringList sheetNames() const;

    // Calls row(cells, rowNumber) for every row of the sheet: the cells
    // that hold a value, numbers as the file stores them.
    void readSheet(const QString &sheet, const Progress &progress,
                   const std::function<void(const SheetRow &, qint64)> &row) const;

private:
    struct ZipCloser {
        void operator()(zip *archive) const;
    };
    void readSharedStrings();
    QString sharedString(qsizetype index) const;

    QString m_path;
    XlsxLimits m_limits;
    std::unique_ptr<zip, ZipCloser> m_zip;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    // The shared strings one after another in one text, and where each
    // ends: a workbook of a million one-letter strings takes a few
    // megabytes, not a string object for each.
    QString m_sharedText;
    QList<qsizetype> m_sharedEnds;
};
