#include "db/accessreader.h"
#include "gui/language.h"
#include "program/program.h"
#include "program/modulewindows.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Started by itself to read an Access file: no window.
    if (const std::optional<int> copied = RunAccessReaderMode(argc, argv))
        return *copied;
    QApplication application(argc, argv);
    SetUpFontsAndLanguage(application);
    return RunProgram(CreateModuleWindow);
}
