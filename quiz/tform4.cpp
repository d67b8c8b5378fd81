#include "quiz/tform4.h"

#include "app/titles.h"

TForm4::TForm4(QWidget *parent)
    : ModuleWindow(4, AssessmentTitle, QSize(712, 514), parent)
{
}
