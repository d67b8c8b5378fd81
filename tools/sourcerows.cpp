/*
 * Turns one source file's raw fields into table rows. Each code is normalised and checked, and a
 * changed form is counted through GatheredRows. Names are passed on with their white space
 * collapsed. A bad code throws InputError naming the path, the line and the part label.
 */
#include "tools/sourcerows.h"

#include "tools/codeforms.h"
#include "tools/gatheredrows.h"

SourceRows::SourceRows(const QString &path, GatheredRows &tables, const QString &where)
    : m_path(path)
    , m_tables(tables)
    , m_where(where)
{
}

void SourceRows::fail(qint64 line, const QString &message) const
{
    // A non-empty where goes before the message with a colon, so a workbook row's error names its
    // sheet.
    throw InputError(m_path, line, m_where.isEmpty() ? message : m_where + QStringLiteral(":") + message);
}

// Checks the normal form but quotes the raw text, so the message shows what the file holds.
QString SourceRows::icd10Code(qint64 line, const QString &raw) const
{
    const QString code = NormalIcd10Code(raw);
    if (!IsIcd10Code(code))
        fail(line, QStringLiteral("「%1」不是 ICD-10-CM 代碼").arg(raw));
    return code;
}

QString SourceRows::icd9Code(qint64 line, const QString &raw) const
{
    const QString code = NormalIcd9Code(raw);
    if (!IsIcd9Code(code))
        fail(line, QStringLiteral("「%1」不是 ICD-9-CM 代碼").arg(raw));
    return code;
}

void SourceRows::takeIcd10(qint64 line, const QString &code, const QString &chineseName,
                           const QString &englishName, bool valid) const
{
    const QString normal = icd10Code(line, code);
    // The raw code is compared with its normal form, so a code already in normal form is not
    // counted.
    if (Icd10CodeChanged(code, normal))
        m_tables.countNormalised();
    m_tables.addIcd10(normal, chineseName.simplified(), englishName.simplified(), valid);
}

// The name order differs from takeIcd10: English first, then Chinese.
void SourceRows::takeIcd9(qint64 line, const QString &code, const QString &englishName,
                          const QString &chineseName) const
{
    const QString normal = icd9Code(line, code);
    if (Icd9CodeChanged(code, normal))
        m_tables.countNormalised();
    m_tables.addIcd9(normal, englishName.simplified(), chineseName.simplified());
}

void SourceRows::takeMapping(qint64 line, const QString &icd9, const QString &icd10) const
{
    const QString from = icd9Code(line, icd9);
    const QString to = icd10Code(line, icd10);
    // A mapping counts once even when both of its codes changed.
    if (Icd9CodeChanged(icd9, from) || Icd10CodeChanged(icd10, to))
        m_tables.countNormalised();
    m_tables.addMapping(from, to);
}
