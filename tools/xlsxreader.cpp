/*
 * Reads the cell text of an .xlsx workbook by streaming its zip members through XML parsers. The
 * constructor opens the package with libzip and maps relationship ids from
 * xl/_rels/workbook.xml.rels to part paths. It then reads each sheet's name and part from
 * xl/workbook.xml into two parallel lists, and loads the shared strings once. readSheet later
 * streams one sheet part through the same bounded device, gathers each row's cells and hands them
 * to the caller at each row end. Every part is read through ZipEntryDevice, whose byte and token
 * limits bound what any parser holds; checkPart turns a stop or an XML error into InputError.
 */
#include "tools/xlsxreader.h"

#include "core/inputfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <zip.h>

namespace {

// One member of the package as a sequential device, so that a large sheet
// is parsed as it is inflated rather than held whole. It stops with a
// complaint past its byte limit, and at any tag or text between tags longer
// than its token limit, so that no parser above it holds more than that.
class ZipEntryDevice final : public QIODevice {
public:
    ZipEntryDevice(zip_file_t *file, qint64 byteLimit, qint64 tokenLimit)
        : m_file(file)
        , m_byteLimit(byteLimit)
        , m_tokenLimit(tokenLimit)
    {
        // Opening here is what lets QIODevice::read reach readData; an unopened device would fail
        // every read.
        open(QIODevice::ReadOnly);
    }
    // The device owns the entry handle that openPart gives it and closes it with itself.
    ~ZipEntryDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }
    // Why reading stopped early; empty when it did not.
    const QString &complaint() const { return m_complaint; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once a limit has tripped, every later read fails too, so the parser cannot resume past
        // the refusal.
        if (!m_complaint.isEmpty())
            return -1;
        const zip_int64_t read = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (read < 0) {
            m_complaint = QStringLiteral("無法解壓縮(%1)").arg(QString::fromUtf8(zip_file_strerror(m_file)));
            return -1;
        }
        m_total += read;
        // The total is checked after the inflate, so one buffer may pass the limit; that buffer is
        // dropped by the failed read.
        if (m_total > m_byteLimit) {
            // The shift turns bytes into whole megabytes: 256 << 20 bytes prints 256.
            m_complaint = QStringLiteral("解壓縮後超過 %1 MB").arg(m_byteLimit >> 20);
            return -1;
        }
        // m_token carries over between calls, so a tag split across two reads still counts as one
        // run. It counts bytes, not characters: with a limit of 1 << 20, a text of 1,048,577 bytes
        // between two tags is refused.
        for (zip_int64_t i = 0; i < read; ++i) {
            const char c = data[i];
            if (c == '<' || c == '>')
                m_token = 0;
            else if (++m_token > m_tokenLimit) {
                m_complaint = QStringLiteral("有一個標記或文字超過 %1 位元組").arg(m_tokenLimit);
                return -1;
            }
        }
        return qint64(read);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 m_byteLimit;
    qint64 m_tokenLimit;
    qint64 m_total = 0;
    qint64 m_token = 0;
    QString m_complaint;
};

// The member name of the package, or null when it is not there and not
// required; a required member that is missing is refused.
std::unique_ptr<ZipEntryDevice> openPart(zip *archive, const QString &path, const QString &name, qint64 byteLimit,
                                         qint64 tokenLimit, bool required)
{
    zip_file_t *file = zip_fopen(archive, name.toUtf8().constData(), 0);
    if (!file) {
        if (!required)
            return nullptr;
        throw InputError{path, 0, QStringLiteral("不是 .xlsx 活頁簿(缺少 %1)").arg(name)};
    }
    return std::make_unique<ZipEntryDevice>(file, byteLimit, tokenLimit);
}

// Throws when the part stopped early or its XML is damaged.
void checkPart(const ZipEntryDevice &device, const QXmlStreamReader &xml, const QString &path, const QString &part,
               qint64 line)
{
    // The device's complaint is tested first: a refused read also leaves the parser with an error,
    // and the complaint carries the real reason.
    if (!device.complaint().isEmpty())
        throw InputError{path, line, QStringLiteral("%1 不予讀取:%2").arg(part, device.complaint())};
    if (xml.hasError())
        throw InputError{path, line, QStringLiteral("%1 已損壞:%2").arg(part, xml.errorString())};
}

// Column number from 0 of a cell reference such as "AB12"; -1 when it names
// no column a sheet can have.
int columnOf(QStringView reference)
{
    constexpr int columns = 16384; // A to XFD
    int column = 0;
    for (QChar c : reference) {
        // Only upper-case A to Z count, and the first other character ends the letters. A
        // reference that starts with a digit therefore yields column 0 and returns -1.
        if (c < u'A' || c > u'Z')
            break;
        // Letters are read as base 26 with A as 1: "AB" gives 1 × 26 + 2 = 28, column 27, and
        // "XFD" gives (24 × 26 + 6) × 26 + 4 = 16384, column 16383.
        column = column * 26 + (c.unicode() - u'A' + 1);
        // Checking at every letter stops a long run of letters before the int can overflow.
        if (column > columns)
            return -1;
    }
    return column - 1;
}

// The text inside an element such as <si> or <is>: every <t>, without the
// phonetic guides (<rPh>) East Asian workbooks carry. False when the text
// grows longer than limit characters.
bool runText(QXmlStreamReader &xml, qint64 limit, QString &text)
{
    text.clear();
    // The caller has already read the opening element, so depth 1 ends the loop at its matching
    // end tag.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"t") {
                // readElementText consumes the closing </t>, and skipCurrentElement the closing
                // </rPh>, so neither changes depth. Other elements, such as runs, nest and unnest
                // through depth.
                text += xml.readElementText();
                // The limit is tested after each <t>, so the text may overshoot by one run before
                // false. An XML error ends the loop with true; the caller's checkPart reports it.
                if (text.size() > limit)
                    return false;
            } else if (xml.name() == u"rPh") {
                xml.skipCurrentElement();
            } else {
                ++depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return true;
}

} // namespace

void XlsxWorkbook::ZipCloser::operator()(zip *archive) const
{
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(archive);
}

XlsxWorkbook::XlsxWorkbook(const QString &path, const XlsxLimits &limits)
    : m_path(path)
    , m_limits(limits)
{
    icd::CheckInputFile(path);
    // An empty file is refused before zip_open so it gets its own message.
    if (QFileInfo(path).size() == 0)
        throw InputError{path, 0, QStringLiteral("檔案是空的")};
    int error = 0;
    m_zip.reset(zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error));
    if (!m_zip)
        throw InputError{path, 0, QStringLiteral("不是 .xlsx 活頁簿(不是 zip 封裝)")};

    QHash<QString, QString> targets;
    {
        const QString name = QStringLiteral("xl/_rels/workbook.xml.rels");
        const std::unique_ptr<ZipEntryDevice> device = openPart(m_zip.get(), m_path, name, m_limits.smallPartBytes,
                                                                m_limits.tokenBytes, true);
        QXmlStreamReader rels(device.get());
        while (!rels.atEnd()) {
            if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship") {
                const auto a = rels.attributes();
                QString target = a.value(QLatin1String("Target")).toString();
                // A Target that starts with "/" is taken from the package root with the slash
                // dropped; any other Target is relative to xl/. For example,
                // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
                target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                targets.insert(a.value(QLatin1String("Id")).toString(), target);
            }
        }
        checkPart(*device, rels, m_path, name, 0);
    }
    const QString name = QStringLiteral("xl/workbook.xml");
    const std::unique_ptr<ZipEntryDevice> device =
        openPart(m_zip.get(), m_path, name, m_limits.smallPartBytes, m_limits.tokenBytes, true);
    QXmlStreamReader workbook(device.get());
    while (!workbook.atEnd()) {
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet") {
            QString id;
            for (const QXmlStreamAttribute &a : workbook.attributes()) {
                // The local name is matched, so r:id is found whatever prefix the file gives it.
                if (a.name() == u"id")
                    id = a.value().toString();
            }
            m_sheetNames << workbook.attributes().value(QLatin1String("name")).toString();
            // An id with no relationship stores an empty part. The sheet is still listed, and
            // readSheet refuses it only when it is asked for.
            m_sheetParts << targets.value(id);
        }
    }
    checkPart(*device, workbook, m_path, name, 0);
    // Shared strings are loaded here so that the const readSheet can resolve cells of type "s".
    readSharedStrings();
}

XlsxWorkbook::~XlsxWorkbook() = default;

QStringList XlsxWorkbook::sheetNames() const
{
    return m_sheetNames;
}

void XlsxWorkbook::readSharedStrings()
{
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    const std::unique_ptr<ZipEntryDevice> device =
        openPart(m_zip.get(), m_path, name, m_limits.sharedStringsBytes, m_limits.tokenBytes, false);
    if (!device)
        return; // a workbook of inline strings and numbers has none
    QXmlStreamReader xml(device.get());
    QString text;
    const auto refuse = [&](const QString &what) { throw InputError{m_path, 0, name + QStringLiteral(":") + what}; };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            if (!runText(xml, m_limits.cellCharacters, text))
                refuse(QStringLiteral("有一段文字超過 %1 個字元").arg(m_limits.cellCharacters));
            // Both totals are tested before the append, so the stored strings never pass either
            // limit.
            if (m_sharedEnds.size() >= m_limits.sharedStrings)
                refuse(QStringLiteral("共用字串超過 %1 個").arg(m_limits.sharedStrings));
            if (m_sharedText.size() + text.size() > m_limits.sharedStringCharacters)
                refuse(QStringLiteral("共用字串合計超過 %1 個字元").arg(m_limits.sharedStringCharacters));
            m_sharedText += text;
            // Each entry records the running end offset. "ab", "" and "xyz" become the text
            // "abxyz" with ends [2, 2, 5].
            m_sharedEnds << m_sharedText.size();
        }
    }
    checkPart(*device, xml, m_path, name, 0);
    // Once loading is done nothing more is appended, so the spare capacity is released.
    m_sharedText.squeeze();
    m_sharedEnds.squeeze();
}

QString XlsxWorkbook::sharedString(qsizetype index) const
{
    // With ends [2, 2, 5], index 2 starts at 2 and has length 3, giving "xyz"; index 1 gives the
    // empty string. The index must lie in range, and readSheet checks that before calling.
    const qsizetype start = index == 0 ? 0 : m_sharedEnds[index - 1];
    return m_sharedText.sliced(start, m_sharedEnds[index] - start);
}

void XlsxWorkbook::readSheet(const QString &sheet, const Progress &progress,
                             const std::function<void(const SheetRow &, qint64)> &row) const
{
    // indexOf finds the first sheet with that name.
    const qsizetype index = m_sheetNames.indexOf(sheet);
    if (index < 0 || m_sheetParts[index].isEmpty())
        throw InputError{m_path, 0, QStringLiteral("活頁簿沒有工作表「%1」").arg(sheet)};
    const std::unique_ptr<ZipEntryDevice> device =
        openPart(m_zip.get(), m_path, m_sheetParts[index], m_limits.sheetBytes, m_limits.tokenBytes, true);
    QXmlStreamReader xml(device.get());
    const QString name = QFileInfo(m_path).fileName();
    const QString where = QStringLiteral("工作表「%1」").arg(sheet);
    const auto fail = [&](qint64 rowNumber, const QString &what) {
        throw InputError{m_path, rowNumber, where + QStringLiteral(":") + what};
    };

    SheetRow cells;
    qint64 rowNumber = 0;
    qint64 rowCharacters = 0;
    int column = -1;
    QString type;
    qint64 rows = 0;
    qint64 cellCount = 0;
    QString text;
    const auto take = [&](const QString &value) {
        if (value.size() > m_limits.cellCharacters)
            fail(rowNumber, QStringLiteral("有一格超過 %1 個字元").arg(m_limits.cellCharacters));
        rowCharacters += value.size();
        if (rowCharacters > m_limits.rowCharacters)
            fail(rowNumber, QStringLiteral("有一列合計超過 %1 個字元").arg(m_limits.rowCharacters));
        cells.append({column, value});
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"row") {
                if (++rows > m_limits.sheetRows)
                    fail(0, QStringLiteral("超過 %1 列,不是代碼表").arg(m_limits.sheetRows));
                const QStringView r = xml.attributes().value(QLatin1String("r"));
                // A row without r is numbered one after the previous row, starting at 1.
                rowNumber = r.isEmpty() ? rowNumber + 1 : r.toLongLong();
                cells.clear();
                rowCharacters = 0;
                // Resetting to -1 puts a first cell without r into column 0.
                column = -1;
            } else if (xml.name() == u"c") {
                if (++cellCount > m_limits.sheetCells)
                    fail(0, QStringLiteral("超過 %1 格,不是代碼表").arg(m_limits.sheetCells));
                const auto attributes = xml.attributes();
                const QStringView reference = attributes.value(QLatin1String("r"));
                // A cell without r sits one column right of the previous cell. The check below
                // catches both a bad reference and such a run past XFD.
                column = reference.isEmpty() ? column + 1 : columnOf(reference);
                type = attributes.value(QLatin1String("t")).toString();
                if (column < 0 || column > 16383)
                    fail(rowNumber, QStringLiteral("儲存格位址不正確"));
            } else if (xml.name() == u"v" && column >= 0) {
                const QString value = xml.readElementText();
                // Only type "s" is an index into the shared strings. Numbers, booleans and formula
                // strings are taken as the file stores them.
                if (type == u"s") {
                    bool ok = false;
                    const int shared = value.toInt(&ok);
                    if (!ok || shared < 0 || shared >= m_sharedEnds.size())
                        fail(rowNumber, QStringLiteral("有一格指向不存在的共用字串"));
                    take(sharedString(shared));
                } else {
                    take(value);
                }
            } else if (xml.name() == u"is" && column >= 0) {
                if (!runText(xml, m_limits.cellCharacters, text))
                    fail(rowNumber, QStringLiteral("有一格超過 %1 個字元").arg(m_limits.cellCharacters));
                take(text);
            }
        } else if (xml.isEndElement() && xml.name() == u"row") {
            // Every </row> is reported, including a row whose cells all came out empty.
            row(cells, rowNumber);
            // Progress counts row elements, not row numbers, and fires every 10,000 rows.
            if (progress && rows % 10000 == 0)
                progress(name, rows);
        }
    }
    // Here the refusal names the sheet rather than its part, and carries the last row reached.
    checkPart(*device, xml, m_path, where, rowNumber);
    if (progress)
        progress(name, rows);
}
