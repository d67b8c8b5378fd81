#pragma once

#include <QByteArray>

// One figure of a benchmark beside its target and its reference, on a line
// of its own that scripts/bench-targets.sh gathers from every benchmark
// into one table:
//   target<TAB>what<TAB>ours<TAB>target<TAB>reference<TAB>met|NOT met
// Each text is printed as given; met is whether ours meets the target.
void PrintTargetLine(const QByteArray &what, const QByteArray &ours, const QByteArray &target,
                     const QByteArray &reference, bool met);
