#pragma once

#include "program/program.h"

class Desk;

// The module windows as createModule makes them, those that show codes
// attached to the desk with the code each has in front of the user: the
// search grid's current row, the tree's selected code, the chapter
// browser's newest selected code.
Program::ModuleFactory AttachedToDesk(Desk &desk, Program::ModuleFactory createModule);
