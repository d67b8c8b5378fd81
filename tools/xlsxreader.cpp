#include "tools/xlsxreader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <limits>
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
        open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }
    // Why reading stopped early; empty when it did not.
    const QString &complaint() const { return m_complaint; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!m_complaint.isEmpty())
            return -1;
        const zip_int64_t read = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (read < 0) {
            m_complaint = QStringLiteral("cannot unpack it (%1)").arg(QString::fromUtf8(zip_file_strerror(m_file)));
            return -1;
        }
        m_total += read;
        if (m_total > m_byteLimit) {
            m_complaint = QStringLiteral("it unpacks to more than %1 MB").arg(m_byteLimit >> 20);
            return -1;
        }
        for (zip_int64_t i = 0; i < read; ++i) {
            const char c = data[i];
            if (c == '<' || c == '>')
                m_token = 0;
            else if (++m_token > m_tokenLimit) {
                m_complaint = QStringLiteral("it holds a tag or a text longer than %1 bytes").arg(m_tokenLimit);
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
        throw InputError{path, 0, QStringLiteral("not an .xlsx workbook (%1 is missing)").arg(name)};
    }
    return std::make_unique<ZipEntryDevice>(file, byteLimit, tokenLimit);
}

// Throws when the part stopped early or its XML is damaged.
void checkPart(const ZipEntryDevice &device, const QXmlStreamReader &xml, const QString &path, const QString &part,
               qint64 line)
{
    if (!device.complaint().isEmpty())
        throw InputError{path, line, QStringLiteral("%1 is refused: %2").arg(part, device.complaint())};
    if (xml.hasError())
        throw InputError{path, line, QStringLiteral("%1 is damaged: %2").arg(part, xml.errorString())};
}

// Column number from 0 of a cell reference such as "AB12"; -1 when it names
// no column a sheet can have.
int columnOf(QStringView reference)
{
    constexpr int columns = 16384; // A to XFD
    int column = 0;
    for (QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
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
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"t") {
                text += xml.readElementText();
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
    zip_discard(archive);
}

XlsxWorkbook::XlsxWorkbook(const QString &path, const XlsxLimits &limits)
    : m_path(path)
    , m_limits(limits)
{
    QFile check(path);
    if (!check.open(QIODevice::ReadOnly))
        throw InputError{path, 0, QStringLiteral("cannot open the file: ") + check.errorString()};
    if (check.size() == 0)
        throw InputError{path, 0, QStringLiteral("the file is empty")};
    check.close();
    int error = 0;
    m_zip.reset(zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error));
    if (!m_zip)
        throw InputError{path, 0, QStringLiteral("not an .xlsx workbook (not a zip package)")};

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
                if (a.name() == u"id")
                    id = a.value().toString();
            }
            m_sheetNames << workbook.attributes().value(QLatin1String("name")).toString();
            m_sheetParts << targets.value(id);
        }
    }
    checkPart(*device, workbook, m_path, name, 0);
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
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            if (!runText(xml, m_limits.cellCharacters, text))
                throw InputError{m_path, 0, QStringLiteral("%1: a text is longer than %2 characters")
                                                .arg(name)
                                                .arg(m_limits.cellCharacters)};
            m_sharedStrings << text;
        }
    }
    checkPart(*device, xml, m_path, name, 0);
}

void XlsxWorkbook::readSheet(const QString &sheet, const Progress &progress,
                             const std::function<void(const QStringList &, qint64)> &row) const
{
    const qsizetype index = m_sheetNames.indexOf(sheet);
    if (index < 0 || m_sheetParts[index].isEmpty())
        throw InputError{m_path, 0, QStringLiteral("the workbook has no sheet '%1'").arg(sheet)};
    // The sheet streams: its size is bounded only by the time it takes.
    const std::unique_ptr<ZipEntryDevice> device = openPart(m_zip.get(), m_path, m_sheetParts[index],
                                                            std::numeric_limits<qint64>::max(), m_limits.tokenBytes, true);
    QXmlStreamReader xml(device.get());
    const QString name = QFileInfo(m_path).fileName();
    const auto fail = [&](qint64 rowNumber, const QString &what) {
        throw InputError{m_path, rowNumber, QStringLiteral("sheet '%1': %2").arg(sheet, what)};
    };

    QStringList cells;
    qint64 rowNumber = 0;
    qint64 rowCharacters = 0;
    int column = -1;
    QString type;
    qint64 rows = 0;
    QString text;
    const auto take = [&](const QString &value) {
        if (value.size() > m_limits.cellCharacters)
            fail(rowNumber, QStringLiteral("a cell holds more than %1 characters").arg(m_limits.cellCharacters));
        rowCharacters += value.size();
        if (rowCharacters > m_limits.rowCharacters)
            fail(rowNumber, QStringLiteral("a row holds more than %1 characters").arg(m_limits.rowCharacters));
        cells[column] = value;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"row") {
                const QStringView r = xml.attributes().value(QLatin1String("r"));
                rowNumber = r.isEmpty() ? rowNumber + 1 : r.toLongLong();
                cells.clear();
                rowCharacters = 0;
                column = -1;
            } else if (xml.name() == u"c") {
                const auto attributes = xml.attributes();
                const QStringView reference = attributes.value(QLatin1String("r"));
                column = reference.isEmpty() ? column + 1 : columnOf(reference);
                type = attributes.value(QLatin1String("t")).toString();
                if (column < 0 || column > 16383)
                    fail(rowNumber, QStringLiteral("bad cell reference"));
                while (cells.size() <= column)
                    cells << QString();
            } else if (xml.name() == u"v" && column >= 0) {
                const QString value = xml.readElementText();
                if (type == u"s") {
                    bool ok = false;
                    const int shared = value.toInt(&ok);
                    if (!ok || shared < 0 || shared >= m_sharedStrings.size())
                        fail(rowNumber, QStringLiteral("a cell refers to a missing shared string"));
                    take(m_sharedStrings[shared]);
                } else {
                    take(value);
                }
            } else if (xml.name() == u"is" && column >= 0) {
                if (!runText(xml, m_limits.cellCharacters, text))
                    fail(rowNumber, QStringLiteral("a cell holds more than %1 characters").arg(m_limits.cellCharacters));
                take(text);
            }
        } else if (xml.isEndElement() && xml.name() == u"row") {
            row(cells, rowNumber);
            if (progress && ++rows % 10000 == 0)
                progress(name, rows);
        }
    }
    checkPart(*device, xml, m_path, QStringLiteral("sheet '%1'").arg(sheet), rowNumber);
    if (progress)
        progress(name, rows);
}
