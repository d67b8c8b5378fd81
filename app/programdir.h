#pragma once

#include <QString>

// The folder of the program, where icd9.mdb and qa.txt lie. Set once by the
// main window at start-up; before that, the executable's folder.
QString ProgramDir();
void SetProgramDir(const QString &folder);
