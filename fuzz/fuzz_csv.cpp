// The NHIA ICD-10-CM table as comma-separated text (UTF-8 or Big5).

#include "fuzz/fuzzsupport.h"
#include "tools/gatheredrows.h"
#include "tools/nhiatable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteFuzzFile(data, size, QStringLiteral(".csv"));
    GatheredRows tables;
    try {
        ImportIcd10Csv(path, QString(), tables, nullptr);
        tables.report().text();
    } catch (const icd::Error &) {
    }
    return 0;
}
