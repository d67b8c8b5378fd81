#include "program/modulewindows.h"

#include "chapters/chapterbrowserwindow.h"
#include "quiz/assessmentwindow.h"
#include "search/searchwindow.h"
#include "tree/treebrowserwindow.h"

std::unique_ptr<QWidget> CreateModuleWindow(Module module, const QString &programDir, CodeIndexService &codeIndex,
                                            QuickSearchService &quickSearch)
{
    switch (module) {
    case Module::ChapterBrowser:
        return std::make_unique<ChapterBrowserWindow>();
    case Module::TreeBrowser:
        return std::make_unique<TreeBrowserWindow>();
    case Module::Assessment:
        return std::make_unique<AssessmentWindow>(programDir + QStringLiteral("/qa.txt"));
    case Module::CodeSearch:
        return std::make_unique<SearchWindow>(codeIndex, quickSearch);
    case Module::None:
        break;
    }
    return nullptr;
}
