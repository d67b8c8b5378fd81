/*
 * Connects module windows to the desk. The factory that AttachedToDesk returns makes each window
 * through the given factory, then attaches it to the desk with a function that reads the code the
 * window is showing. The desk is captured by reference, so it must outlive every call of that
 * factory.
 */
#include "program/deskwindows.h"

#include "chapters/chapterbrowserwindow.h"
#include "desk/desk.h"
#include "search/resultrowactions.h"
#include "search/searchwindow.h"
#include "tree/treebrowserwindow.h"
#include "tree/treewindowaids.h"

#include <QTableView>

namespace {

CurrentCode currentCodeOf(QWidget *window)
{
    // The function is called on each use, so it reads the grid's current row at that moment.
    if (auto *search = qobject_cast<SearchWindow *>(window))
        return [search] {
            return ResultFieldText(*search->resultModel(), search->resultGrid()->currentIndex().row(),
                                   ResultField::Code);
        };
    if (auto *tree = qobject_cast<TreeBrowserWindow *>(window))
        return [tree] { return SelectedTreeCode(*tree); };
    if (auto *chapters = qobject_cast<ChapterBrowserWindow *>(window))
        return [chapters] {
            // Searches from the highest slot down and returns the first code that is not empty;
            // with no selection it gives an empty string.
            for (int k = ChapterBrowserWindow::SlotCount; k >= 1; --k)
                if (const QString code = chapters->selectedCodes().CodeToSend(k); !code.isEmpty())
                    return code;
            return QString();
        };
    // An empty function, which keeps the window off the desk.
    return {};
}

} // namespace

Program::ModuleFactory AttachedToDesk(Desk &desk, Program::ModuleFactory createModule)
{
    return [&desk, createModule = std::move(createModule)](Module module, ProgramContext &context) {
        // Runs before each window is made.
        desk.readCodesFrom(context.database);
        std::unique_ptr<QWidget> window = createModule(module, context);
        if (CurrentCode currentCode = currentCodeOf(window.get()))
            desk.attach(window.get(), std::move(currentCode));
        return window;
    };
}
