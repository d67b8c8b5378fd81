#include "chapters/tform2.h"

#include "app/titles.h"

TForm2::TForm2(QWidget *parent)
    : ModuleWindow(2, ChapterBrowserTitle, QSize(711, 523), parent)
{
}
