#pragma once

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <memory>

// The codes a clinic reuses: the ones lately used (newest first) and the
// ones starred. They live in the user's own settings file, the only thing
// the program keeps from one run to the next; the database is never
// touched. A file that is missing, damaged, unreadable or of another
// version is not read, and says so once.
class CodeShelf final : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxRecent = 12;
    static constexpr int MaxFavourites = 30;
    // The layout of the settings this build writes.
    static constexpr int Version = 1;

    enum class Loaded { Read, Missing, Damaged, Unreadable, Older, Newer };

    // Reads the settings at once.
    explicit CodeShelf(std::unique_ptr<QSettings> settings, QObject *parent = nullptr);
    ~CodeShelf() override;

    Loaded loaded() const { return m_loaded; }
    // What the user is told about the settings, once; empty when they were
    // read.
    QString loadMessage() const;

    const QStringList &recent() const { return m_recent; }
    const QStringList &favourites() const { return m_favourites; }
    bool isFavourite(const QString &code) const { return m_favourites.contains(code); }

    // Puts the code first among the recent ones.
    void noteUsed(const QString &code);
    // Stars or unstars the code; true when it is starred now. False without
    // a change when the list of starred codes is full.
    bool toggleFavourite(const QString &code);
    void clearRecent();
    void clearFavourites();

signals:
    void changed();

private:
    void read();
    void save();

    std::unique_ptr<QSettings> m_settings;
    QStringList m_recent;
    QStringList m_favourites;
    Loaded m_loaded = Loaded::Missing;
};

// The user's settings file of the program, in the user's configuration
// folder (never beside the program).
std::unique_ptr<QSettings> UserDeskSettings();

// Whether text is written as a code of the table is: a letter, a digit, then
// up to five letters or digits, without a dot.
bool LooksLikeStoredCode(const QString &text);
