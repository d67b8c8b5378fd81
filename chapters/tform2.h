#pragma once

#include "app/modulewindow.h"

class TForm2 final : public ModuleWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
};
