// Paints the program's menu icon at each size the desktop asks for, one
// PNG each, from the same artwork as the search button. The build runs it
// on the offscreen platform.
#include "gui/artwork.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bake_icons <folder> <size>...\n");
        return 2;
    }
    if (PictureScale() != 1.0) {
        std::fprintf(stderr, "bake_icons: the screen's scale must be 1, not %g\n", PictureScale());
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "bake_icons: cannot make %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        const QString path = folder.filePath(QStringLiteral("%1.png").arg(side));
        if (side <= 0 || !ButtonPicture(Glyph::Magnifier, ButtonColor::Blue, QSize(side, side)).save(path)) {
            std::fprintf(stderr, "bake_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
