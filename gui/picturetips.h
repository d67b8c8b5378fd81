#pragma once

#include <QString>

// What a picture button does, shown when the mouse rests on it: several
// pictures look alike (the hand-off and the back arrows).
namespace PictureTip {
inline const QString Search = QStringLiteral("搜尋");
inline const QString Close = QStringLiteral("關閉");
inline const QString HandOff = QStringLiteral("傳送代碼至問診作業");
inline const QString Back = QStringLiteral("回上層");
inline const QString Home = QStringLiteral("回首頁");
inline const QString ExpandAll = QStringLiteral("全部展開");
inline const QString CollapseAll = QStringLiteral("全部收合");
inline const QString BackToLevel = QStringLiteral("回到此層");
inline const QString OpenLevel = QStringLiteral("開啟下一層");
inline const QString Select = QStringLiteral("加入右側選取區");
inline const QString RemoveSelected = QStringLiteral("移出此代碼");
inline const QString NewTest = QStringLiteral("重新測驗");
inline const QString PreviousQuestion = QStringLiteral("上一題");
inline const QString Answer = QStringLiteral("選答案 %1");
inline const QString Exit = QStringLiteral("結束");
} // namespace PictureTip
