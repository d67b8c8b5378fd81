#include "gui/language.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

void SetUpFontsAndLanguage(QApplication &application)
{
    // Each face by its names on Windows (where Traditional Chinese Windows
    // has it, or Microsoft JhengHei, which every Windows since 7 has), then
    // on Debian; the last of each list shows every character either face
    // has.
    QFont::insertSubstitutions(QStringLiteral("細明體"),
                               {QStringLiteral("MingLiU"), QStringLiteral("PMingLiU"),
                                QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK TC"),
                                QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Microsoft JhengHei")});
    QFont::insertSubstitutions(QStringLiteral("標楷體"),
                               {QStringLiteral("DFKai-SB"), QStringLiteral("AR PL UKai TW"),
                                QStringLiteral("MingLiU"), QStringLiteral("AR PL UMing TW"),
                                QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Microsoft JhengHei")});
    QFont::insertSubstitutions(QStringLiteral("Times"),
                               {QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif"),
                                QStringLiteral("Noto Serif"), QStringLiteral("AR PL UMing TW"),
                                QStringLiteral("MingLiU"), QStringLiteral("Microsoft JhengHei")});

    auto *translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}
