/*
 * Hands codes to the consultation window through the clipboard and reports the outcome in the
 * caption of the window the code came from. HandOffTextNow finds the window, fills the clipboard
 * and brings the window forward. HandOffCodeFrom wraps that for one code, naming a code that is
 * not most specific and choosing when a failure is told. Caption notices keep three dynamic
 * properties on the window: the caption before the notice, the caption with it, and a counter that
 * lets a newer notice outlive an older notice's timer.
 */
#include "gui/handoffnotice.h"

#include "core/codetext.h"
#include "gui/codehandoff.h"
#include "gui/consultationwindow.h"
#include "gui/modulewindow.h"
#include "gui/nonleafcode.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int NoticeMilliseconds = 8000;
const char *const baseCaption = "icdCaptionWithoutNotice";
const char *const noticedCaption = "icdCaptionWithNotice";
const char *const noticeNumber = "icdCaptionNoticeNumber";
const QString noticeSeparator = QStringLiteral("　—　");

} // namespace

QString NonSpecificHandOffNotice(const QString &code)
{
    return icd::InsertCodeDot(code) + QStringLiteral(" 不是最細碼，不可用於申報");
}

QString CaptionWithoutNotice(const QWidget *window)
{
    // The window may have set a caption of its own since (a new count).
    const QString title = window->windowTitle();
    // The caption counts as noticed only while it still equals the stored noticed caption. With
    // base "A" and noticed "A — x", a title of "A — x" gives "A", but a title the window set
    // since, "B", is returned as it is.
    return title == window->property(noticedCaption).toString() ? window->property(baseCaption).toString() : title;
}

void ShowCaptionNotice(QWidget *window, const QString &notice)
{
    const QString base = CaptionWithoutNotice(window);
    // The counter only rises and is never reset. When notice 1's timer fires and finds 2 stored,
    // it leaves notice 2 in place.
    const int number = window->property(noticeNumber).toInt() + 1;
    window->setProperty(baseCaption, base);
    window->setProperty(noticedCaption, base + noticeSeparator + notice);
    window->setProperty(noticeNumber, number);
    window->setWindowTitle(base + noticeSeparator + notice);
    // The window is the timer's context, so the lambda does not run once the window is destroyed.
    QTimer::singleShot(NoticeMilliseconds, window, [window, number] {
        if (window->property(noticeNumber).toInt() == number)
            ClearCaptionNotice(window);
    });
}

void ClearCaptionNotice(QWidget *window)
{
    window->setWindowTitle(CaptionWithoutNotice(window));
    // Dropping the stored noticed caption stops a later caption that happens to match an old
    // notice from being cut back to the old base.
    window->setProperty(noticedCaption, QVariant());
}

HandOffResult HandOffTextNow(const QString &text)
{
    const std::optional<WindowHandle> consultation = FindConsultationWindow();
    if (!consultation)
        return HandOffResult::NoWindow;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    // Reading the text back detects a set that did not hold. The consultation window is then left
    // where it is.
    if (clipboard->text(QClipboard::Clipboard) != text)
        return HandOffResult::ClipboardTaken;
    BringToFrontRestored(*consultation);
    return HandOffResult::Sent;
}

HandOffResult HandOffCodeFrom(QWidget *window, const CodeDatabase &database, const QString &code, WhenAbsent whenAbsent)
{
    if (code.isEmpty())
        return HandOffResult::NoCode;
    const HandOffResult result = HandOffTextNow(HandOffText(code));
    if (result == HandOffResult::Sent) {
        if (auto *module = qobject_cast<ModuleWindow *>(window))
            emit module->codeSent(code);
        // A fresh object has an empty cache, so every hand-off reads the flag from the database.
        NonSpecificCodes codes;
        codes.readFrom(&database);
        // Clearing removes a notice left by an earlier hand-off, so the caption never names a code
        // other than the one just sent.
        if (codes.contains(code))
            ShowCaptionNotice(window, NonSpecificHandOffNotice(code));
        else
            ClearCaptionNotice(window);
    } else if (result != HandOffResult::NoWindow || whenAbsent == WhenAbsent::SaySo) {
        TellHandOffResult(window, result);
    }
    return result;
}

void TellHandOffResult(QWidget *window, HandOffResult result)
{
    if (result == HandOffResult::NoWindow)
        ShowCaptionNotice(window, NoConsultationWindowNotice);
    else if (result == HandOffResult::ClipboardTaken)
        ShowCaptionNotice(window, ClipboardTakenNotice);
}
