#pragma once

#include "tools/importreport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct zip;

// What a workbook may hold before it is refused as no table of codes: the
// package parts read whole, the shared strings, any one cell (Excel itself
// holds at most 32,767 characters in a cell), any one row, and any one tag
// or text between tags of any part.
struct XlsxLimits {
    qint64 smallPartBytes = 16 << 20;    // the workbook and its relationships
    qint64 sharedStringsBytes = 128 << 20;
    qint64 cellCharacters = 32767;
    qint64 rowCharacters = 1 << 20;
    qint64 tokenBytes = 1 << 20;
};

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

    // Calls row(cells, rowNumber) for every row of the sheet that has
    // cells: cell texts by column from A, empty for missing cells; numbers
    // as the file stores them.
    void readSheet(const QString &sheet, const Progress &progress,
                   const std::function<void(const QStringList &, qint64)> &row) const;

private:
    struct ZipCloser {
        void operator()(zip *archive) const;
    };
    void readSharedStrings();

    QString m_path;
    XlsxLimits m_limits;
    std::unique_ptr<zip, ZipCloser> m_zip;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QStringList m_sharedStrings;
};
