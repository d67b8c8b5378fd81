/*
 * Writes one tab-separated target line to stdout and flushes it at once, so the line is not held
 * back in a buffer.
 */
#include "bench/support/targetline.h"

#include <cstdio>

void PrintTargetLine(const QByteArray &what, const QByteArray &ours, const QByteArray &target,
                     const QByteArray &reference, bool met)
{
    std::printf("target\t%s\t%s\t%s\t%s\t%s\n", what.constData(), ours.constData(), target.constData(),
                reference.constData(), met ? "met" : "NOT met");
    std::fflush(stdout);
}
