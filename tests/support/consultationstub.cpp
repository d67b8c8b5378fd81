// A stand-in for the consultation program: one top-level window with the
// caption given, shown normal, maximised or minimised.

#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString caption = arguments.value(1);
    const QString state = arguments.value(2, QStringLiteral("normal"));

    QLabel window(QStringLiteral("consultation"));
    window.setWindowTitle(caption);
    window.resize(320, 200);
    window.show();
    // A window manager takes these requests best once the window is mapped.
    QTimer::singleShot(300, &window, [&window, state] {
        if (state == QLatin1String("maximized"))
            window.showMaximized();
        else if (state == QLatin1String("minimized"))
            window.showMinimized();
    });
    return application.exec();
}
