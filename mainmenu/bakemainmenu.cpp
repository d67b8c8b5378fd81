// Paints the main window's pictures at scale 1 into one file of raw 32-bit
// pixels, one picture after another, for the executable to carry. The build
// runs it on the offscreen platform.
#include "gui/artwork.h"
#include "gui/language.h"
#include "mainmenu/mainmenuartwork.h"

#include <QApplication>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake_mainmenu <file>\n");
        return 2;
    }
    if (PictureScale() != 1.0) {
        std::fprintf(stderr, "bake_mainmenu: the screen's scale must be 1, not %g\n", PictureScale());
        return 1;
    }
    SetUpFontsAndLanguage(application);
    const QString path = QString::fromLocal8Bit(argv[1]);
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    for (MainMenuPicture picture : AllMainMenuPictures) {
        const QImage image = PaintMainMenuPicture(picture).toImage().convertToFormat(MainMenuPictureFormat(picture));
        written = written && image.size() == MainMenuPictureSize(picture)
                  && file.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes())
                         == image.sizeInBytes();
    }
    if (!written || !file.commit()) {
        std::fprintf(stderr, "bake_mainmenu: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
