#pragma once

#include <QString>

class CodeDatabase;

class QWidget;

// A hand-off that cannot be used as it is sent says so where the user is
// looking, in the caption of the window it came from, without a box to
// dismiss: a code that is not most specific, a consultation window that has
// gone, a clipboard that another program kept.

// "S93.40 不是最細碼，不可用於申報" for S9340.
QString NonSpecificHandOffNotice(const QString &code);
inline const QString NoConsultationWindowNotice = QStringLiteral("找不到醫師問診作業視窗，代碼未傳送");
inline const QString HandOffNotOfferedNotice = QStringLiteral("程式啟動時沒有醫師問診作業視窗，本次不提供傳送");
inline const QString EmptySlotNotice = QStringLiteral("這一格沒有代碼，未傳送");
inline const QString ClipboardTakenNotice = QStringLiteral("剪貼簿被其他程式占用，代碼未傳送");

// Shows the notice after the window's caption for a while; a newer notice
// takes its place.
void ShowCaptionNotice(QWidget *window, const QString &notice);
void ClearCaptionNotice(QWidget *window);
// The caption without a notice.
QString CaptionWithoutNotice(const QWidget *window);

enum class HandOffResult { Sent, NoCode, NoWindow, ClipboardTaken };

// The hand-off of the text to the consultation window as it is at this
// moment: looked up, the clipboard filled and read back, the window brought
// forward. Says nothing itself.
HandOffResult HandOffTextNow(const QString &text);

// The hand-off of one code from a window: a code that is not most specific
// is named in the window's caption as it goes, and a module window tells of
// the code sent (ModuleWindow::codeSent). When the consultation window is
// absent, says so only when asked: the designed pictures stay silent.
enum class WhenAbsent { StaySilent, SaySo };
HandOffResult HandOffCodeFrom(QWidget *window, const CodeDatabase &database, const QString &code, WhenAbsent whenAbsent);

// The caption notice for a result that was not sent; nothing for Sent.
void TellHandOffResult(QWidget *window, HandOffResult result);
