#pragma once

#include <QList>
#include <QPixmap>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <array>

class ImageButton;
class QWidget;

// A node's children as bars under the path: the outline's sub-blocks when
// it has any, else the codes one level deeper from the database. The 40
// pictures are created once and reused by every listing.
class CodeEntries final {
public:
    static constexpr int PoolSize = 40;
    static constexpr int RowPitch = 32;
    static constexpr int Left = 4;

    struct Entry {
        ImageButton *picture = nullptr;
        QPixmap bar; // what the picture shows, drawn at the picture scale
        QString name;
        QString code;
        QString flag;
    };

    enum class Source { Outline, Database };
    struct Listing {
        Source source = Source::Outline;
        int count = 0;
    };

    // The pictures become children of parent, hidden. plain and mostSpecific
    // are the backgrounds of the entries.
    CodeEntries(QWidget *parent, const QStringList &outline, const QPixmap &plain, const QPixmap &mostSpecific);

    // Lists the children of code under depth path bars. A database error
    // is raised after the entries read so far are shown.
    Listing ListChildren(const QString &code, int depth);

    // Overlays, in fuchsia, the characters by which the shown names differ.
    void HighlightSiblingDifferences();

    void HideAll();

    // Entries 1 to shownCount() are the listing's, in order.
    int shownCount() const { return m_shown; }
    const Entry &entry(int n) const { return m_entries[size_t(n - 1)]; }
    // 1 to 40 for a picture of the pool, else 0.
    int indexOf(const QWidget *picture) const;

private:
    void fill(int n, int depth, const QString &code, const QString &name, const QString &flag);

    const QStringList m_outline;
    QPixmap m_plain;
    QPixmap m_mostSpecific;
    std::array<Entry, PoolSize> m_entries;
    int m_shown = 0;
    QSqlQuery m_childRows;
};

// The statements of a listing from the database: codes from low to high of
// the given length, or codes beginning with prefix of the given length.
// Every value is bound.
void PrepareRangeStatement(QSqlQuery &query, const QString &low, const QString &high, int length);
void PreparePrefixStatement(QSqlQuery &query, const QString &prefix, int length);

struct ChildRow {
    QString code;
    QString name;
    QString flag;
};

// At most limit children of code from the database, in code order: the
// categories of a range, or else the codes one to four characters longer
// than code that begin with it (the first length that has any).
// query is left on the last statement's rows; an error is raised.
QList<ChildRow> QueryChildren(QSqlQuery &query, const QString &code, int limit);
