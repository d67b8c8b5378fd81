/*
 * Makes a new window for module number 2, 3, 4 or 5, and gives null for any other number, so the
 * caller must check the result.
 */
#include "modulewindows.h"

#include "chapters/tform2.h"
#include "quiz/tform4.h"
#include "search/tform5.h"
#include "tree/tform3.h"

std::unique_ptr<QWidget> CreateModuleWindow(int number)
{
    switch (number) {
    case 2:
        return std::make_unique<TForm2>();
    case 3:
        return std::make_unique<TForm3>();
    case 4:
        return std::make_unique<TForm4>();
    case 5:
        return std::make_unique<TForm5>();
    default:
        return nullptr;
    }
}
