#pragma once

#include <QString>

class QWidget;

// The text fields of the windows ask for the Traditional Chinese phonetic
// (Zhuyin) input method when they receive the focus, where one is installed.
// Nothing happens, and nothing waits, where none is.

// Makes field ask for the phonetic input method whenever it gains the focus.
void AskForPhoneticInput(QWidget *field);

// Asks the platform once, now, to switch to the phonetic input method.
void RequestPhoneticInputMethod();

// True for the name of a Zhuyin (bopomofo) input method engine, such as
// "chewing" or "zhuyin".
bool IsPhoneticInputMethodName(const QString &name);
