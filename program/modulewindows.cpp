#include "program/modulewindows.h"

#include "chapters/tform2.h"
#include "program/programcontext.h"
#include "quiz/tform4.h"
#include "search/tform5.h"
#include "tree/tform3.h"

std::unique_ptr<QWidget> CreateModuleWindow(Module module, ProgramContext &context)
{
    switch (module) {
    case Module::ChapterBrowser:
        return std::make_unique<TForm2>(context.database, context.messages);
    case Module::TreeBrowser:
        return std::make_unique<TForm3>(context.database, context.messages);
    case Module::Assessment:
        return std::make_unique<TForm4>(context.questionBankPath(), context.messages);
    case Module::CodeSearch:
        return std::make_unique<TForm5>(context.database, context.messages);
    case Module::None:
        break;
    }
    return nullptr;
}
