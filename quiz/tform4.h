#pragma once

#include "app/modulewindow.h"

class TForm4 final : public ModuleWindow {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
};
