#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTemporaryDir;

// Question banks written in the test, in Big5 as the program's users write them.
QByteArray Big5(const QString &text);

// One six-line block with CR LF line ends: "Q:" + question, "A:" + key,
// then the four answers labelled "1." to "4.".
QByteArray BankBlock(const QString &question, const QString &key, const QStringList &answers);

// `count` blocks "第n題" (n from 1) whose key is answer (n mod 4) + 1, with
// a remark line between blocks.
QByteArray NumberedBank(int count);

// Writes the bytes to qa.txt in the folder and returns its path.
QString WriteBank(const QTemporaryDir &folder, const QByteArray &bytes);
