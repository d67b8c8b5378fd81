// Our tab-separated formats; the first byte picks ICD-10-CM, ICD-9-CM or
// mapping.

#include "fuzz/fuzzsupport.h"
#include "tools/gatheredrows.h"
#include "tools/tsvimport.h"

// The first byte, taken modulo 3, picks the reader: 0 the ICD-10-CM table, 1 ICD-9-CM, 2 the
// mapping; a first byte of 5, for example, gives 2, the mapping.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t kind = data[0] % 3;
    const QString path = WriteFuzzFile(data + 1, size - 1, QStringLiteral(".tsv"));
    GatheredRows tables;
    try {
        if (kind == 0)
            ImportIcd10Tsv(path, tables, nullptr);
        else if (kind == 1)
            ImportIcd9Tsv(path, tables, nullptr);
        else
            ImportMappingTsv(path, tables, nullptr);
        // The report's text is built as well, so that producing it from whatever rows were
        // gathered runs on every input.
        tables.report().text();
    } catch (const icd::Error &) {
    }
    return 0;
}
