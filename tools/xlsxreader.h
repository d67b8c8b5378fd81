#pragma once

#include "tools/importreport.h"

#include <QString>
#include <QStringList>
#include <functional>

struct zip;

// An Excel workbook (.xlsx) opened for reading its sheets' cell text. The
// package is read with libzip, its parts with QXmlStreamReader. Throws
// InputError on a file that is no readable workbook.
class XlsxWorkbook final {
public:
    explicit XlsxWorkbook(const QString &path);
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
    QByteArray part(const QString &name) const;
    void readSharedStrings();

    QString m_path;
    zip *m_zip = nullptr;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QStringList m_sharedStrings;
};
