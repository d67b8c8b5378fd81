#pragma once

#include <QApplication>

// The application object. An error that escapes an event handler is caught
// here, once for the whole program, and its message shown in a box.
class Application final : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows the message of an error that escaped a handler.
void ShowUncaughtError(const std::exception &error);
