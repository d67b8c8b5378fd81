#pragma once

class QApplication;

// Maps the faces the windows name (細明體, 標楷體, Times) to installed ones and
// loads Qt's own Traditional Chinese translation for the standard buttons.
void SetUpFontsAndLanguage(QApplication &application);
