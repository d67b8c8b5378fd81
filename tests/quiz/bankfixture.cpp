/*
 * Builds Big5 question-bank bytes for the quiz tests and writes them to disk. Blocks are assembled
 * as text and encoded whole. Every WriteBank call in a folder rewrites the same qa.txt, so a later
 * call replaces the bank an earlier one wrote.
 */
#include "tests/quiz/bankfixture.h"

#include "core/legacycodec.h"

#include <QFile>
#include <QTemporaryDir>

QByteArray Big5(const QString &text)
{
    return icd::EncodeLegacy(text, icd::LegacyEncoding::Big5);
}

QByteArray BankBlock(const QString &question, const QString &key, const QStringList &answers)
{
    QString block = QStringLiteral("Q:") + question + QStringLiteral("\r\nA:") + key + QStringLiteral("\r\n");
    for (qsizetype i = 0; i < answers.size(); ++i)
        block += QStringLiteral("%1.").arg(i + 1) + answers[i] + QStringLiteral("\r\n");
    return Big5(block);
}

QByteArray NumberedBank(int count)
{
    QByteArray bank;
    for (int n = 1; n <= count; ++n) {
        bank += BankBlock(QStringLiteral("第%1題").arg(n), QString::number(n % 4 + 1),
                          {QStringLiteral("甲%1").arg(n), QStringLiteral("乙%1").arg(n),
                           QStringLiteral("丙%1").arg(n), QStringLiteral("丁%1").arg(n)});
        bank += Big5(QStringLiteral("備註\r\n"));
    }
    return bank;
}

QString WriteBank(const QTemporaryDir &folder, const QByteArray &bytes)
{
    const QString path = folder.filePath(QStringLiteral("qa.txt"));
    QFile file(path);
    // On a failed open nothing is written, yet the path is still returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}
