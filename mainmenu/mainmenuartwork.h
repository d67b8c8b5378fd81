#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The main window's pictures. The build paints them ahead at scale 1 (the
// baker beside this file) and the executable carries the pixels, so the
// main window shows at once: painting them takes the Chinese face and its
// glyphs, several times longer than everything else before the window is up.
enum class MainMenuPicture { Background, ChapterMenu, TreeMenu, QuizMenu, SearchMenu, Exit };
inline constexpr MainMenuPicture AllMainMenuPictures[] = {
    MainMenuPicture::Background, MainMenuPicture::ChapterMenu, MainMenuPicture::TreeMenu,
    MainMenuPicture::QuizMenu,   MainMenuPicture::SearchMenu,  MainMenuPicture::Exit};

QSize MainMenuPictureSize(MainMenuPicture picture);
// The pixel format the picture is baked in: 32 bits a pixel, in this
// machine's byte order.
QImage::Format MainMenuPictureFormat(MainMenuPicture picture);

// Painted now, at the screen's scale.
QPixmap PaintMainMenuPicture(MainMenuPicture picture);

// The pixels the build painted at scale 1, or a null image when the
// executable carries none.
QImage BakedMainMenuPicture(MainMenuPicture picture);

// The baked picture on a screen of scale 1, else painted now.
QPixmap MainMenuPixmap(MainMenuPicture picture);
