#pragma once

#include <QString>
#include <QStringList>

// What the user set in the search window, read when the search runs. The
// text fields are taken as typed; a radio group is its 0-based item index,
// 0 (不分) meaning "any".
struct SearchCriteria {
    QString codePrefix;   // an ICD-10 code or its beginning
    QString chineseWords; // words of the Chinese name
    QString englishWords; // words of the English name
    QString icd9Code;     // an ICD-9 code or its beginning
    QString icd9Words;    // words of an ICD-9 name
    int sex = 0;
    int side = 0;
    int dominantSide = 0;
    int bodyPart = 0;
    int injuryKind = 0;
    int mostSpecific = 0;
    int careEpisode = 0;
};

// The space-separated words of a text field, in order, as the search looks
// for them.
QStringList SearchWordsOf(const QString &text);

// The text of the chosen item of a radio group; empty for 不分 (0) or an
// index out of range.
QString ChosenItem(const QStringList &items, int index);

// The items of the radio groups, in order; the item texts of body parts
// and injury kinds are also the words the names are searched for.
inline const QStringList SexItems{QStringLiteral("不分"), QStringLiteral("男"), QStringLiteral("女")};
inline const QStringList SideItems{QStringLiteral("不分"), QStringLiteral("左側"), QStringLiteral("右側"),
                                   QStringLiteral("雙側")};
inline const QStringList DominantSideItems{QStringLiteral("不分"), QStringLiteral("左"), QStringLiteral("右")};
inline const QStringList BodyPartItems{
    QStringLiteral("不分"), QStringLiteral("頭"), QStringLiteral("臉"), QStringLiteral("耳"),
    QStringLiteral("眼"), QStringLiteral("唇"), QStringLiteral("鼻"), QStringLiteral("額"),
    QStringLiteral("頸"), QStringLiteral("肩"), QStringLiteral("手"), QStringLiteral("指"),
    QStringLiteral("腕"), QStringLiteral("肘"), QStringLiteral("前臂"), QStringLiteral("上臂"),
    QStringLiteral("腋"), QStringLiteral("胸"), QStringLiteral("腹"), QStringLiteral("腰"),
    QStringLiteral("背"), QStringLiteral("臀"), QStringLiteral("軀幹"), QStringLiteral("小腿"),
    QStringLiteral("大腿"), QStringLiteral("膝"), QStringLiteral("足"), QStringLiteral("踝")};
inline const QStringList InjuryKindItems{
    QStringLiteral("不分"), QStringLiteral("扭傷"), QStringLiteral("挫傷"), QStringLiteral("拉傷"),
    QStringLiteral("表淺損傷"), QStringLiteral("鈍傷"), QStringLiteral("擦傷"), QStringLiteral("骨折"),
    QStringLiteral("脫臼"), QStringLiteral("燙傷"), QStringLiteral("燒傷"), QStringLiteral("關節炎"),
    QStringLiteral("關節痛"), QStringLiteral("咬傷"), QStringLiteral("癱")};
inline const QStringList MostSpecificItems{QStringLiteral("不分"), QStringLiteral("最細碼")};
inline const QStringList CareEpisodeItems{QStringLiteral("不分"), QStringLiteral("初期"), QStringLiteral("後續"),
                                          QStringLiteral("後遺症")};
