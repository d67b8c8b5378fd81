/*
 * Sets up the application's fonts and language before RunProgram, whose result becomes the exit
 * code.
 */
#include "app/application.h"
#include "app/language.h"
#include "app/program.h"
#include "modulewindows.h"

int main(int argc, char **argv)
{
    Application application(argc, argv);
    SetUpFontsAndLanguage(application);
    return RunProgram(CreateModuleWindow);
}
