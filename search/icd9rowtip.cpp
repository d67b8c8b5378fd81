#include "search/icd9rowtip.h"

#include "core/codetext.h"
#include "db/codedatabase.h"
#include "search/icd9tips.h"
#include "search/searchcriteria.h"

#include <QAbstractItemModel>
#include <QHelpEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QToolTip>

namespace {

// The mapping may hold the ICD-10 code with or without its dot. A mapped
// seven-character code ending in a letter led the search to the codes of
// its first six with A, D and S, so a row of those came from any such code.
const QString icd9MappedTo = QStringLiteral(
    "SELECT CM.ICD9_NO, ICD9.ICD9_NAME, ICD9.ICD9_NAME2 FROM CM"
    " LEFT JOIN ICD9 ON ICD9.ICD9_NO = CM.ICD9_NO"
    " WHERE replace(CM.ICD10_NO, '.', '') = ?"
    " OR (length(replace(CM.ICD10_NO, '.', '')) = 7"
    " AND substr(replace(CM.ICD10_NO, '.', ''), 1, 6) = ? AND substr(replace(CM.ICD10_NO, '.', ''), 7, 1) >= 'A')"
    " ORDER BY CM.ICD9_NO");

constexpr int mostLines = 8;

// The criteria are taken as each result arrives: the tip tells how the
// rows shown were found, whatever was typed since.
class Icd9OriginTips final : public QObject {
public:
    Icd9OriginTips(QTableView *grid, const CodeDatabase &database, std::function<SearchCriteria()> criteria)
        : QObject(grid)
        , m_grid(grid)
        , m_database(database)
        , m_criteria(std::move(criteria))
    {
        grid->viewport()->installEventFilter(this);
        if (grid->model())
            connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] { m_used = m_criteria(); });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || !m_grid->model())
            return false;
        const SearchCriteria &criteria = m_used;
        if (icd::TrimControl(criteria.icd9Code).isEmpty() && icd::TrimControl(criteria.icd9Words).isEmpty())
            return false;
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_grid->indexAt(help->pos());
        if (!index.isValid())
            return false;
        const QString code = index.siblingAtColumn(0).data().toString().trimmed();
        const QString tip = FoundThroughIcd9Tip(m_database, code, criteria.icd9Code);
        if (tip.isEmpty())
            return false;
        QToolTip::showText(help->globalPos(), tip, m_grid->viewport(), m_grid->visualRect(index));
        return true;
    }

private:
    QTableView *m_grid;
    const CodeDatabase &m_database;
    std::function<SearchCriteria()> m_criteria;
    SearchCriteria m_used;
};

} // namespace

QString FoundThroughIcd9Tip(const CodeDatabase &database, const QString &icd10, const QString &typedIcd9)
{
    const QString code = icd::TrimControl(icd10);
    if (code.isEmpty())
        return {};
    const QString typed = icd::TrimControl(typedIcd9).remove(u'.');
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    query.prepare(icd9MappedTo);
    const bool sevenWithEpisode = code.size() == 7 && QStringLiteral("ADS").contains(code.at(6).toUpper());
    query.addBindValue(code);
    // No six characters equal the empty text.
    query.addBindValue(sevenWithEpisode ? code.left(6) : QStringLiteral(""));
    if (!query.exec())
        return QStringLiteral("無法讀取 ICD9 資料：") + query.lastError().text();
    QStringList lines = MappedIcd9Lines(query, mostLines, [&typed](const QString &icd9) {
        return QString(icd9).remove(u'.').startsWith(typed, Qt::CaseInsensitive);
    });
    if (lines.isEmpty())
        return {};
    lines.prepend(QStringLiteral("由 ICD9 碼對應而來："));
    return lines.join(u'\n');
}

void ShowIcd9OriginOnRows(QTableView *grid, const CodeDatabase &database, std::function<SearchCriteria()> criteria)
{
    new Icd9OriginTips(grid, database, std::move(criteria));
}
