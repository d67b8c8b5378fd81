/*
 * Lets a plain Down press in any search field move the focus into the results grid. One filter
 * object, owned by the grid, serves every field. It lets the key pass to the field when the grid
 * has no rows. Otherwise it makes the first row current if none is, focuses the grid, scrolls to
 * that row and consumes the key.
 */
#include "search/fieldkeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace {

class DownIntoGrid final : public QObject {
public:
    DownIntoGrid(QTableView *grid)
        : QObject(grid)
        , m_grid(grid)
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Any modifier lets the key through, so Shift+Down and the like keep their usual meaning
        // in the field.
        if (key->key() != Qt::Key_Down || key->modifiers() != Qt::NoModifier)
            return false;
        const QAbstractItemModel *rows = m_grid->model();
        if (!rows || rows->rowCount() == 0)
            return false;
        if (!m_grid->currentIndex().isValid())
            m_grid->setCurrentIndex(rows->index(0, 0));
        m_grid->setFocus(Qt::TabFocusReason);
        m_grid->scrollTo(m_grid->currentIndex());
        return true;
    }

private:
    QTableView *m_grid;
};

} // namespace

void LeadDownIntoGrid(const QList<QLineEdit *> &fields, QTableView *grid)
{
    auto *keys = new DownIntoGrid(grid);
    for (QLineEdit *field : fields)
        field->installEventFilter(keys);
}
