#pragma once

#include <QString>

// Captions shared by the main menu and the module windows.
inline const QString ProgramTitle = QStringLiteral("ICD-10-CM 中文編碼查詢學習");
inline const QString ChapterBrowserTitle = QStringLiteral("ICD-10章節層次瀏覽");
inline const QString TreeBrowserTitle = QStringLiteral("ICD-10樹狀瀏覽");
inline const QString AssessmentTitle = QStringLiteral("ICD-10評量測驗");
inline const QString CodeSearchTitle = QStringLiteral("ICD-10編碼查詢");
