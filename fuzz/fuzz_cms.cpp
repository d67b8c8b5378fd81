// The CMS files: ICD-9-CM titles or the GEM mapping, picked by the first byte.

#include "fuzz/fuzzsupport.h"
#include "tools/cmsimport.h"
#include "tools/gatheredrows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool gem = data[0] & 1;
    const QString path = WriteFuzzFile(data + 1, size - 1, QStringLiteral(".txt"));
    GatheredRows tables;
    try {
        if (gem)
            ImportGemMapping(path, tables, nullptr);
        else
            ImportCmsDescriptions(path, tables, nullptr);
        tables.report().text();
    } catch (const icd::Error &) {
    }
    return 0;
}
