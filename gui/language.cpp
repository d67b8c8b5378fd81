#include "gui/language.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

void SetUpFontsAndLanguage(QApplication &application)
{
    QFont::insertSubstitutions(QStringLiteral("細明體"),
                               {QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK TC"),
                                QStringLiteral("Noto Sans CJK TC")});
    QFont::insertSubstitutions(QStringLiteral("標楷體"),
                               {QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UMing TW"),
                                QStringLiteral("Noto Serif CJK TC")});
    QFont::insertSubstitutions(QStringLiteral("Times"),
                               {QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif"),
                                QStringLiteral("AR PL UMing TW")});

    auto *translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}
