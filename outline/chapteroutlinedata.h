#pragma once

// The outline's lines as compiled in; read them through ChapterOutline().
extern const char16_t *const ChapterOutlineData[];
extern const int ChapterOutlineSize;
