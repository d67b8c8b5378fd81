#pragma once

#include "tools/importreport.h"

class GatheredRows;

// The CMS ICD-9-CM diagnosis titles (CMS32_DESC_LONG_DX.txt and its short
// and older siblings): one code a line, without the dot, a space, the title.
void ImportCmsDescriptions(const QString &path, GatheredRows &tables, const Progress &progress);

// The CMS ICD-9-CM to ICD-10-CM General Equivalence Mapping (2018_I9gem.txt):
// ICD-9 code, ICD-10-CM code, both without dots, and five flag digits. Rows
// flagged "no map" (target NoDx) are no mappings and are left out.
void ImportGemMapping(const QString &path, GatheredRows &tables, const Progress &progress);
