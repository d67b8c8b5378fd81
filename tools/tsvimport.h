#pragma once

#include "tools/importreport.h"

class GatheredRows;

// The tab-separated reference formats: UTF-8, one header line, then
//   ICD-10-CM: code, Chinese name, English name, valid (Y/N)
//   ICD-9-CM:  code, English name, Chinese name
//   mapping:   ICD-9 code, ICD-10-CM code
// Each throws InputError on a file it cannot read or understand.
void ImportIcd10Tsv(const QString &path, GatheredRows &tables, const Progress &progress);
void ImportIcd9Tsv(const QString &path, GatheredRows &tables, const Progress &progress);
void ImportMappingTsv(const QString &path, GatheredRows &tables, const Progress &progress);
