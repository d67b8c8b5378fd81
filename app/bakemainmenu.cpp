// Paints the main window's pictures at scale 1 into a folder, one file of
// raw 32-bit pixels each, for the executable to carry. The
// build runs it on the offscreen platform.
#include "app/artwork.h"
#include "app/language.h"
#include "app/mainmenuartwork.h"

#include <QApplication>
#include <QDir>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake_mainmenu <folder>\n");
        return 2;
    }
    if (PictureScale() != 1.0) {
        std::fprintf(stderr, "bake_mainmenu: the screen's scale must be 1, not %g\n", PictureScale());
        return 1;
    }
    SetUpFontsAndLanguage(application);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "bake_mainmenu: cannot make %s\n", argv[1]);
        return 1;
    }
    for (MainMenuPicture picture : AllMainMenuPictures) {
        const QImage image = PaintMainMenuPicture(picture).toImage().convertToFormat(MainMenuPictureFormat(picture));
        const QString path = folder.filePath(MainMenuPictureName(picture));
        QSaveFile file(path);
        if (image.size() != MainMenuPictureSize(picture) || !file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()) != image.sizeInBytes()
            || !file.commit()) {
            std::fprintf(stderr, "bake_mainmenu: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
