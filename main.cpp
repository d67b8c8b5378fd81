#include "app/application.h"
#include "app/language.h"
#include "app/program.h"
#include "chapters/tform2.h"
#include "quiz/tform4.h"
#include "search/tform5.h"
#include "tree/tform3.h"

int main(int argc, char **argv)
{
    Application application(argc, argv);
    SetUpFontsAndLanguage(application);
    return RunProgram([] {
        return std::array<std::unique_ptr<QWidget>, 4>{
            std::make_unique<TForm2>(), std::make_unique<TForm3>(),
            std::make_unique<TForm4>(), std::make_unique<TForm5>()};
    });
}
