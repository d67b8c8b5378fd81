#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Handing a code to the consultation program that runs beside this one:
// its top-level window is found by its caption, the code goes on the
// clipboard, and the window comes to the front, restored.

inline const QString ConsultationCaption = QStringLiteral("醫師問診作業");

// The platform's handle of a top-level window.
using WindowHandle = quintptr;

// The top-level window whose caption equals ConsultationCaption exactly.
std::optional<WindowHandle> FindConsultationWindow();

// "|ICD10|" followed by the code, as the consultation program reads it.
QString HandOffText(const QString &code);

// Looks the window up, then fills the clipboard, then brings the window
// forward. Does nothing for an empty code or when the window is absent.
void CodeHandOff(const QString &code);
