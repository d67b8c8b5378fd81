/*
 * Keeps the recent and favourite codes in an INI settings file. read, run by the constructor,
 * sorts the file into missing, unreadable, damaged, older, newer or read, and takes the lists only
 * from a current-version file whose codes pass; loadMessage turns that into a message. Every
 * change emits changed and then save writes all three keys, except to a newer or unreadable file;
 * a damaged file is deleted and written afresh.
 */
#include "desk/codeshelf.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Far more than the codes kept take.
constexpr qint64 MaxSettingsBytes = 64 * 1024;

const QString versionKey = QStringLiteral("desk/version");
const QString recentKey = QStringLiteral("desk/recent");
const QString favouritesKey = QStringLiteral("desk/favourites");

// A list read back from the settings: absent is empty; anything but text
// or a list of texts of codes is damage.
std::optional<QStringList> codeList(const QSettings &settings, const QString &key, int limit)
{
    // An absent key is empty, not damage; an empty text gives an empty list, any other text a
    // one-code list.
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return QStringList();
    QStringList codes;
    if (value.typeId() == QMetaType::QStringList)
        codes = value.toStringList();
    else if (value.typeId() == QMetaType::QString)
        codes = value.toString().isEmpty() ? QStringList() : QStringList{value.toString()};
    else
        return std::nullopt;
    // removeDuplicates returns how many it took out, so any duplicate, like a list over limit,
    // rejects the whole list.
    if (codes.size() > limit || codes.removeDuplicates() > 0)
        return std::nullopt;
    for (const QString &code : std::as_const(codes))
        if (!LooksLikeStoredCode(code))
            return std::nullopt;
    return codes;
}

// QSettings reads nearly anything as an INI file; a file that is not even
// text was not written by us.
bool isText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Reading one byte past the limit tells an over-long file from one exactly at it.
    const QByteArray content = file.read(MaxSettingsBytes + 1);
    if (content.size() > MaxSettingsBytes || content.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(content);
    return !utf8.hasError();
}

} // namespace

bool LooksLikeStoredCode(const QString &text)
{
    // An uppercase letter, a digit, then 1 to 5 digits or uppercase letters: "A000" and "S72001A"
    // match, "A0" and "a00" do not.
    static const QRegularExpression code(QStringLiteral("^[A-Z][0-9][0-9A-Z]{1,5}$"));
    return code.match(text).hasMatch();
}

std::unique_ptr<QSettings> UserDeskSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("icd10tw"),
                                       QStringLiteral("icd10tw"));
}

CodeShelf::CodeShelf(std::unique_ptr<QSettings> settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    read();
}

CodeShelf::~CodeShelf() = default;

void CodeShelf::read()
{
    const QString path = m_settings->fileName();
    const QFileInfo file(path);
    if (!file.exists()) {
        m_loaded = Loaded::Missing;
        return;
    }
    if (!file.isReadable() || m_settings->status() == QSettings::AccessError) {
        m_loaded = Loaded::Unreadable;
        return;
    }
    if (m_settings->status() != QSettings::NoError || !isText(path)) {
        m_loaded = Loaded::Damaged;
        return;
    }
    const QVariant version = m_settings->value(versionKey);
    if (!version.isValid()) {
        // A settings file without our group is simply one with nothing kept.
        m_loaded = m_settings->childGroups().contains(QStringLiteral("desk")) ? Loaded::Older : Loaded::Missing;
        return;
    }
    bool number = false;
    const int written = version.toInt(&number);
    // A version that is not a number counts as damage.
    if (!number) {
        m_loaded = Loaded::Damaged;
        return;
    }
    if (written != Version) {
        // With Version at N, a file written as N + 1 is Newer and N - 1 Older.
        m_loaded = written > Version ? Loaded::Newer : Loaded::Older;
        return;
    }
    const std::optional<QStringList> recent = codeList(*m_settings, recentKey, MaxRecent);
    const std::optional<QStringList> favourites = codeList(*m_settings, favouritesKey, MaxFavourites);
    // One bad list discards both; the lists stay empty.
    if (!recent || !favourites) {
        m_loaded = Loaded::Damaged;
        return;
    }
    m_recent = *recent;
    m_favourites = *favourites;
    m_loaded = Loaded::Read;
}

QString CodeShelf::loadMessage() const
{
    switch (m_loaded) {
    case Loaded::Read:
        return {};
    case Loaded::Missing:
        return QStringLiteral("尚無最近使用或常用的代碼");
    case Loaded::Damaged:
        return QStringLiteral("設定檔已損壞，最近使用與常用代碼從空白開始");
    case Loaded::Unreadable:
        return QStringLiteral("設定檔無法讀取，最近使用與常用代碼本次不保存");
    case Loaded::Older:
        return QStringLiteral("設定檔為舊版格式，最近使用與常用代碼從空白開始");
    case Loaded::Newer:
        return QStringLiteral("設定檔由較新版本寫入，本次不讀取也不改寫");
    }
    return {};
}

void CodeShelf::noteUsed(const QString &code)
{
    // Using the code already at the top changes nothing, and neither saves nor emits changed.
    if (!m_recent.isEmpty() && m_recent.first() == code)
        return;
    m_recent.removeAll(code);
    m_recent.prepend(code);
    // The oldest codes fall off the end until MaxRecent remain.
    while (m_recent.size() > MaxRecent)
        m_recent.removeLast();
    save();
}

bool CodeShelf::toggleFavourite(const QString &code)
{
    // Nothing removed means it was not a favourite: it is added unless the list is full, which
    // returns false without saving. The return says whether the code is a favourite now.
    if (m_favourites.removeAll(code) == 0) {
        if (m_favourites.size() >= MaxFavourites)
            return false;
        m_favourites.append(code);
    }
    save();
    return isFavourite(code);
}

void CodeShelf::clearRecent()
{
    m_recent.clear();
    save();
}

void CodeShelf::clearFavourites()
{
    m_favourites.clear();
    save();
}

void CodeShelf::save()
{
    // Emitted before the checks, so views follow the lists in memory even when nothing is written.
    emit changed();
    // A newer build's file is kept for it; an unreadable one cannot be
    // written either.
    if (m_loaded == Loaded::Newer || m_loaded == Loaded::Unreadable)
        return;
    if (m_loaded == Loaded::Damaged) {
        // QSettings leaves a file it could not parse alone: start it afresh.
        const QString path = m_settings->fileName();
        const QSettings::Format format = m_settings->format();
        // The old object is destroyed before its file is removed; the new one starts from no file,
        // and Read lets later saves write as usual.
        m_settings.reset();
        QFile::remove(path);
        m_settings = std::make_unique<QSettings>(path, format);
        m_loaded = Loaded::Read;
    }
    m_settings->setValue(versionKey, Version);
    m_settings->setValue(recentKey, m_recent);
    m_settings->setValue(favouritesKey, m_favourites);
    // sync writes the file now instead of when the object is destroyed.
    m_settings->sync();
}
