#pragma once

#include "tools/importreport.h"

class GatheredRows;

// The NHIA ICD-10-CM table as the administration issues it, as a workbook
// (.xlsx, the ICD-10-CM sheet) or as comma-separated text (UTF-8 or Big5).
// The columns are found by the header row: code, USE (1 = valid for
// claims), English name, Chinese name, and possibly a status and a
// revision date. Rows whose status marks them deleted are left out.
// Records the source with the edition given and the latest revision date.
void ImportIcd10Workbook(const QString &path, const QString &edition, GatheredRows &tables, const Progress &progress);
void ImportIcd10Csv(const QString &path, const QString &edition, GatheredRows &tables, const Progress &progress);

// The sheet of ICD-10-CM diagnosis codes among a workbook's sheet names;
// empty when none can be told.
QString Icd10SheetName(const QStringList &sheetNames);
