/*
 * Builds the hidden window for a module. Each window gets only the context pieces it uses: the
 * database, the messages, and for search the code index and quick search, or for the assessment
 * the question bank path.
 */
#include "program/modulewindows.h"

#include "chapters/chapterbrowserwindow.h"
#include "program/programcontext.h"
#include "quiz/assessmentwindow.h"
#include "search/searchwindow.h"
#include "tree/treebrowserwindow.h"

std::unique_ptr<QWidget> CreateModuleWindow(Module module, ProgramContext &context)
{
    switch (module) {
    case Module::ChapterBrowser:
        return std::make_unique<ChapterBrowserWindow>(context.database, context.messages);
    case Module::TreeBrowser:
        return std::make_unique<TreeBrowserWindow>(context.database, context.messages);
    case Module::Assessment:
        return std::make_unique<AssessmentWindow>(context.questionBankPath(), context.messages);
    case Module::CodeSearch:
        return std::make_unique<SearchWindow>(context.database, context.codeIndex, context.messages,
                                              context.quickSearch);
    // None leaves the switch, so the result is null.
    case Module::None:
        break;
    }
    return nullptr;
}
