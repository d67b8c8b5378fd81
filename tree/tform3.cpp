#include "tree/tform3.h"

#include "app/titles.h"

TForm3::TForm3(QWidget *parent)
    : ModuleWindow(3, TreeBrowserTitle, QSize(712, 513), parent)
{
}
