#pragma once

#include "app/modulewindow.h"

class TForm3 final : public ModuleWindow {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
};
