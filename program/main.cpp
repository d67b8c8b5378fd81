#include "gui/language.h"
#include "program/program.h"
#include "program/modulewindows.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    SetUpFontsAndLanguage(application);
    return RunProgram(CreateModuleWindow);
}
