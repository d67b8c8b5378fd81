#include "desk/desk.h"
#include "gui/application.h"
#include "gui/language.h"
#include "program/deskwindows.h"
#include "program/modulewindows.h"
#include "program/program.h"

int main(int argc, char **argv)
{
    Application application(argc, argv);
    SetUpFontsAndLanguage(application);
    // Made first and ended last: the windows use it to their end.
    Desk desk(UserDeskSettings());
    return RunProgram(AttachedToDesk(desk, CreateModuleWindow));
}
