#pragma once

#include "app/modulewindow.h"

class TForm5 final : public ModuleWindow {
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);
};
