/*
 * The window is looked up first, and the clipboard is changed only when it is found. With no
 * consultation program running, the clipboard keeps what it held.
 */
#include "gui/codehandoff.h"

#include "gui/consultationwindow.h"

#include <QClipboard>
#include <QGuiApplication>

std::optional<WindowHandle> FindConsultationWindow()
{
    return FindTopLevelWindow(ConsultationCaption);
}

QString HandOffText(const QString &code)
{
    return QStringLiteral("|ICD10|") + code;
}

void CodeHandOff(const QString &code)
{
    if (code.isEmpty())
        return;
    const std::optional<WindowHandle> window = FindConsultationWindow();
    if (!window)
        return;
    QGuiApplication::clipboard()->setText(HandOffText(code), QClipboard::Clipboard);
    BringToFrontRestored(*window);
}
