#include "program/modulewindows.h"

#include "chapters/tform2.h"
#include "quiz/tform4.h"
#include "search/tform5.h"
#include "tree/tform3.h"

std::unique_ptr<QWidget> CreateModuleWindow(Module module, const QString &programDir, CodeIndexService &codeIndex)
{
    switch (module) {
    case Module::ChapterBrowser:
        return std::make_unique<TForm2>();
    case Module::TreeBrowser:
        return std::make_unique<TForm3>();
    case Module::Assessment:
        return std::make_unique<TForm4>(programDir + QStringLiteral("/qa.txt"));
    case Module::CodeSearch:
        return std::make_unique<TForm5>(codeIndex);
    case Module::None:
        break;
    }
    return nullptr;
}
