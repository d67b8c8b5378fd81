#include "gui/application.h"
#include "gui/language.h"
#include "program/program.h"
#include "program/modulewindows.h"

int main(int argc, char **argv)
{
    Application application(argc, argv);
    SetUpFontsAndLanguage(application);
    return RunProgram(CreateModuleWindow);
}
