/*
 * Keeps a window's caption and an empty-result message in step with a search result. Each model
 * reset calls update, which adds the row count to the caption once a search has run and, when it
 * found nothing, shows a message built from the current criteria over the grid. The viewport
 * filter keeps the message's size in step with the viewport.
 */
#include "search/resultstatus.h"

#include "search/searchresultmodel.h"
#include "search/searchsummary.h"

#include <QEvent>
#include <QLabel>
#include <QTableView>

ResultStatus::ResultStatus(QWidget *window, const QString &title, QTableView *grid,
                           const SearchResultModel *results, std::function<SearchCriteria()> criteria)
    : QObject(window)
    , m_window(window)
    , m_title(title)
    , m_grid(grid)
    , m_results(results)
    , m_criteria(std::move(criteria))
    , m_message(new QLabel(grid->viewport()))
{
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    // The message lies on the grid's viewport but lets mouse events through to the grid.
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_message->hide();
    grid->viewport()->installEventFilter(this);
    // Every new result comes with a model reset, so the caption and message are refreshed for each
    // search.
    connect(results, &QAbstractItemModel::modelReset, this, &ResultStatus::update);
}

bool ResultStatus::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes of the viewport keep the message filling it, 8 pixels inside each edge.
    if (event->type() == QEvent::Resize)
        m_message->setGeometry(m_grid->viewport()->rect().adjusted(8, 8, -8, -8));
    return QObject::eventFilter(watched, event);
}

void ResultStatus::update()
{
    const bool open = m_results->isOpen();
    const int rows = m_results->rowCount();
    // Before any search the caption is only the title; after one, the count follows a full-width
    // space.
    m_window->setWindowTitle(open ? m_title + QStringLiteral("　") + RowCountText(rows) : m_title);
    if (open && rows == 0) {
        // The criteria are read when the empty result arrives, so the message names the search
        // that just ran.
        m_message->setText(NothingFoundText(m_criteria()));
        m_message->setGeometry(m_grid->viewport()->rect().adjusted(8, 8, -8, -8));
        m_message->show();
    } else {
        m_message->hide();
    }
}
