// The workbook reader. The first byte picks how the rest is taken: odd, as
// the file's bytes (the package itself); even, as the package's parts
// separated by a line "--part--" (relationships, workbook, shared strings,
// first sheet), which the target packs itself, so that the XML is fuzzed
// past the zip layer.

#include "fuzz/fuzzsupport.h"
#include "tools/gatheredrows.h"
#include "tools/nhiatable.h"
#include "tools/xlsxreader.h"

#include <QFile>
#include <QList>
#include <zip.h>

namespace {

const char *const partNames[] = {"xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/sharedStrings.xml",
                                 "xl/worksheets/sheet1.xml"};

// Packs the parts into a zip file at path.
void pack(QByteArrayView text, const QString &path)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    while (parts.size() < 4) {
        const qsizetype end = text.indexOf(QByteArrayView("\n--part--\n"), start);
        parts << text.sliced(start, (end < 0 ? text.size() : end) - start).toByteArray();
        if (end < 0)
            break;
        start = end + 10;
    }
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("cannot create the package");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        zip_source_t *source = zip_source_buffer(archive, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
        zip_file_add(archive, partNames[i], source, ZIP_FL_OVERWRITE);
    }
    if (zip_close(archive) != 0)
        qFatal("cannot write the package");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    QString path;
    if (data[0] & 1) {
        path = WriteFuzzFile(data + 1, size - 1, QStringLiteral(".xlsx"));
    } else {
        path = WriteFuzzFile(nullptr, 0, QStringLiteral(".xlsx"));
        pack(QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)), path);
    }
    try {
        const XlsxWorkbook workbook(path);
        for (const QString &sheet : workbook.sheetNames()) {
            try {
                workbook.readSheet(sheet, nullptr, [](const SheetRow &, qint64) {});
            } catch (const icd::Error &) {
            }
        }
    } catch (const icd::Error &) {
    }
    GatheredRows tables;
    try {
        ImportIcd10Workbook(path, QString(), tables, nullptr);
    } catch (const icd::Error &) {
    }
    return 0;
}
