#include "tools/xlsxreader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <zip.h>

namespace {

// One member of the package as a sequential device, so that a large sheet
// is parsed as it is inflated rather than held whole.
class ZipEntryDevice final : public QIODevice {
public:
    explicit ZipEntryDevice(zip_file_t *file)
        : m_file(file)
    {
        open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const zip_int64_t read = zip_fread(m_file, data, zip_uint64_t(maxSize));
        return read < 0 ? -1 : qint64(read);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
};

// Column number from 0 of a cell reference such as "AB12".
int columnOf(QStringView reference)
{
    int column = 0;
    for (QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

// The text inside an element such as <si> or <is>: every <t>, without the
// phonetic guides (<rPh>) East Asian workbooks carry.
QString runText(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"t")
                text += xml.readElementText();
            else if (xml.name() == u"rPh")
                xml.skipCurrentElement();
            else
                ++depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return text;
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString &path)
    : m_path(path)
{
    QFile check(path);
    if (!check.open(QIODevice::ReadOnly))
        throw InputError{path, 0, QStringLiteral("cannot open the file: ") + check.errorString()};
    if (check.size() == 0)
        throw InputError{path, 0, QStringLiteral("the file is empty")};
    check.close();
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!m_zip)
        throw InputError{path, 0, QStringLiteral("not an .xlsx workbook (not a zip package)")};

    QHash<QString, QString> targets;
    QXmlStreamReader rels(part(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship") {
            const auto a = rels.attributes();
            QString target = a.value(QLatin1String("Target")).toString();
            target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            targets.insert(a.value(QLatin1String("Id")).toString(), target);
        }
    }
    QXmlStreamReader workbook(part(QStringLiteral("xl/workbook.xml")));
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
    if (workbook.hasError())
        throw InputError{path, 0, QStringLiteral("xl/workbook.xml is damaged: ") + workbook.errorString()};
    readSharedStrings();
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (m_zip)
        zip_discard(m_zip);
}

QStringList XlsxWorkbook::sheetNames() const
{
    return m_sheetNames;
}

QByteArray XlsxWorkbook::part(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t stat;
    zip_file_t *file = nullptr;
    if (zip_stat(m_zip, utf8.constData(), 0, &stat) != 0 || !(file = zip_fopen(m_zip, utf8.constData(), 0)))
        throw InputError{m_path, 0, QStringLiteral("not an .xlsx workbook (%1 is missing)").arg(name)};
    ZipEntryDevice device(file);
    const QByteArray bytes = device.readAll();
    if (qint64(bytes.size()) != qint64(stat.size))
        throw InputError{m_path, 0, QStringLiteral("cannot unpack %1").arg(name)};
    return bytes;
}

void XlsxWorkbook::readSharedStrings()
{
    zip_file_t *file = zip_fopen(m_zip, "xl/sharedStrings.xml", 0);
    if (!file)
        return; // a workbook of inline strings and numbers has none
    ZipEntryDevice device(file);
    QXmlStreamReader xml(&device);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            m_sharedStrings << runText(xml);
    }
    if (xml.hasError())
        throw InputError{m_path, 0, QStringLiteral("xl/sharedStrings.xml is damaged: ") + xml.errorString()};
}

void XlsxWorkbook::readSheet(const QString &sheet, const Progress &progress,
                             const std::function<void(const QStringList &, qint64)> &row) const
{
    const qsizetype index = m_sheetNames.indexOf(sheet);
    if (index < 0 || m_sheetParts[index].isEmpty())
        throw InputError{m_path, 0, QStringLiteral("the workbook has no sheet '%1'").arg(sheet)};
    const QByteArray partName = m_sheetParts[index].toUtf8();
    zip_file_t *file = zip_fopen(m_zip, partName.constData(), 0);
    if (!file)
        throw InputError{m_path, 0, QStringLiteral("not an .xlsx workbook (%1 is missing)").arg(m_sheetParts[index])};
    ZipEntryDevice device(file);
    QXmlStreamReader xml(&device);
    const QString name = QFileInfo(m_path).fileName();

    QStringList cells;
    qint64 rowNumber = 0;
    int column = -1;
    QString type;
    qint64 rows = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"row") {
                const QStringView r = xml.attributes().value(QLatin1String("r"));
                rowNumber = r.isEmpty() ? rowNumber + 1 : r.toLongLong();
                cells.clear();
                column = -1;
            } else if (xml.name() == u"c") {
                const auto attributes = xml.attributes();
                const QStringView reference = attributes.value(QLatin1String("r"));
                column = reference.isEmpty() ? column + 1 : columnOf(reference);
                type = attributes.value(QLatin1String("t")).toString();
                if (column < 0 || column > 16383)
                    throw InputError{m_path, rowNumber, QStringLiteral("sheet '%1': bad cell reference").arg(sheet)};
                while (cells.size() <= column)
                    cells << QString();
            } else if (xml.name() == u"v" && column >= 0) {
                const QString value = xml.readElementText();
                if (type == u"s") {
                    bool ok = false;
                    const int shared = value.toInt(&ok);
                    if (!ok || shared < 0 || shared >= m_sharedStrings.size())
                        throw InputError{m_path, rowNumber,
                                         QStringLiteral("sheet '%1': a cell refers to a missing shared string").arg(sheet)};
                    cells[column] = m_sharedStrings[shared];
                } else {
                    cells[column] = value;
                }
            } else if (xml.name() == u"is" && column >= 0) {
                cells[column] = runText(xml);
            }
        } else if (xml.isEndElement() && xml.name() == u"row") {
            row(cells, rowNumber);
            if (progress && ++rows % 10000 == 0)
                progress(name, rows);
        }
    }
    if (xml.hasError())
        throw InputError{m_path, rowNumber, QStringLiteral("sheet '%1' is damaged: %2").arg(sheet, xml.errorString())};
    if (progress)
        progress(name, rows);
}
