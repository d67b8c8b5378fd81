/*
 * Adds keys, double-clicks and a context menu to the result grid by filtering its events. The grid
 * gets key presses and keyboard context-menu requests, while its viewport gets the mouse ones, so
 * the filter sits on both. Key presses go to keyPressed, which returns true only for the keys it
 * handles so that Qt still handles all others. Rows, hand-off and menus all act through the model
 * and the database given at construction, and the grid as parent deletes this object along with
 * it.
 */
#include "search/resultgridcontrol.h"

#include "gui/handoffnotice.h"
#include "search/resultrowactions.h"
#include "search/searchresultmodel.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

ResultGridControl::ResultGridControl(QTableView *grid, SearchResultModel *model, const CodeDatabase &database,
                                     bool offerHandOff)
    : QObject(grid)
    , m_grid(grid)
    , m_model(model)
    , m_database(database)
    , m_offerHandOff(offerHandOff)
{
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double-click hands off only when the hand-off is offered; otherwise it does nothing.
        if (m_offerHandOff)
            HandOffResultRow(m_grid, m_database, *m_model, index.row(), WhenAbsent::SaySo);
    });
}

int ResultGridControl::currentRow() const
{
    return m_grid->currentIndex().row();
}

bool ResultGridControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_grid)
        return keyPressed(*static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::ContextMenu) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        if (menu->reason() == QContextMenuEvent::Mouse && watched == m_grid->viewport()) {
            const QModelIndex index = m_grid->indexAt(menu->pos());
            // A right-click below the last row is still consumed, so no menu appears there.
            if (index.isValid()) {
                // The clicked row becomes current before its menu opens, so the menu and the grid
                // agree on the row.
                m_grid->setCurrentIndex(index);
                showMenu(index.row(), menu->globalPos());
            }
            return true;
        }
        if (menu->reason() != QContextMenuEvent::Mouse && watched == m_grid && currentRow() >= 0) {
            const QRect cell = m_grid->visualRect(m_grid->currentIndex());
            // A menu asked for by keyboard opens at the bottom-left corner of the current cell,
            // mapped from viewport to screen coordinates.
            showMenu(currentRow(), m_grid->viewport()->mapToGlobal(cell.bottomLeft()));
            return true;
        }
    }
    return false;
}

bool ResultGridControl::keyPressed(const QKeyEvent &key)
{
    const bool control = key.modifiers() & Qt::ControlModifier;
    if (control && key.key() == Qt::Key_Home) {
        goToRow(0);
        return true;
    }
    if (control && key.key() == Qt::Key_End) {
        // On an empty result this asks for row -1, which goToRow ignores.
        goToRow(m_model->rowCount() - 1);
        return true;
    }
    if (key.matches(QKeySequence::Copy)) {
        // Without a current row currentRow is -1 and no text is copied.
        CopyResultField(*m_model, currentRow(), ResultField::Code);
        return true;
    }
    if (control && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        if (m_offerHandOff)
            HandOffResultRow(m_grid, m_database, *m_model, currentRow(), WhenAbsent::SaySo);
        else
            ShowCaptionNotice(m_grid->window(), HandOffNotOfferedNotice);
        return true;
    }
    return false;
}

void ResultGridControl::goToRow(int row)
{
    // Out-of-range rows are ignored, which covers an empty model.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // With no current index the column is -1, so the move lands in the first column.
    const int column = std::max(m_grid->currentIndex().column(), 0);
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void ResultGridControl::showMenu(int row, const QPoint &globalPos)
{
    QMenu *menu = NewResultRowMenu(m_database, *m_model, row, m_offerHandOff, m_grid);
    // The menu deletes itself when closed, because popup returns at once and nothing else keeps
    // it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}
