#pragma once

#include <QByteArray>

// A field of /proc/self/status in MB (VmHWM: the peak resident memory); 0
// where there is none.
double ProcessStatusMb(const char *field);

// The machine's load averages, said beside figures that hold only on a quiet
// machine.
QByteArray MachineLoad();
