#include "db/accessreader.h"
#include "desk/desk.h"
#include "gui/language.h"
#include "program/deskwindows.h"
#include "program/modulewindows.h"
#include "program/program.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Started by itself to read an Access file: no window.
    if (const std::optional<int> copied = RunAccessReaderMode(argc, argv))
        return *copied;
    QApplication application(argc, argv);
    SetUpFontsAndLanguage(application);
    // Made first and ended last: the windows use it to their end.
    Desk desk(UserDeskSettings());
    return RunProgram(AttachedToDesk(desk, CreateModuleWindow));
}
