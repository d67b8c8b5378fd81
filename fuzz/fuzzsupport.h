#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Helpers shared by the fuzz targets.

// The readers take a path: the input is written to a file of this process
// (same name every time, so a run leaves one file behind at most) and its
// path returned. suffix gives the name its ending (".csv", ".xlsx").
QString WriteFuzzFile(const uint8_t *data, size_t size, const QString &suffix);

// Removes the file when the process ends normally.
void RemoveAtExit(const QString &path);

// A Qt application object for the targets that need one (SQL drivers).
void EnsureFuzzApplication();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
