#include "search/tform5.h"

#include "app/titles.h"

TForm5::TForm5(QWidget *parent)
    : ModuleWindow(5, CodeSearchTitle, QSize(712, 533), parent)
{
}
