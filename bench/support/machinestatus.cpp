/*
 * Reads the kernel's /proc files for benchmark reports: one field of this process's status,
 * converted from kB to MB (2048 kB gives 2.0), and the load-average line as it stands. Each read
 * has a fallback: 0 for the status field and "?" for the load.
 */
#include "bench/support/machinestatus.h"

#include <QFile>
#include <QList>

double ProcessStatusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

QByteArray MachineLoad()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().trimmed() : QByteArray("?");
}
