// The search composer: criteria from the input (five text fields on their
// own lines, then one byte per radio group), composed and run on the sample
// database. The engine answers every composed search written as SQL, and
// the code index answers it exactly as the engine does: anything else is a
// fault of the composer or of the index.

#include "fuzz/fuzzsupport.h"
#include "core/error.h"
#include "core/textfold.h"
#include "db/codedatabase.h"
#include "db/rowreader.h"
#include "search/searchcompose.h"
#include "tests/support/searchsql.h"
#include "tests/support/enginereference.h"
#include "tools/databasewriter.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

namespace {

void openSampleDatabase()
{
    static bool opened = false;
    if (opened)
        return;
    EnsureFuzzApplication();
    QFile script(QStringLiteral(ICD_SOURCE_DIR "/data/sample.sql"));
    if (!script.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample data");
    const QString path = QDir::temp().filePath(
        QStringLiteral("icd-fuzz-sample-%1.mdb").arg(QCoreApplication::applicationPid()));
    RemoveAtExit(path);
    try {
        DatabaseWriter writer(path);
        writer.begin();
        // Names folded, as the data tool stores them: on such a file the index
        // answers exactly as the engine does.
        writer.execute(icd::FoldUtf8(script.readAll()));
        writer.finish();
        TestDatabase().open(path);
    } catch (const icd::Error &error) {
        // Said here: an escaping exception ends a Windows program without a word.
        std::fprintf(stderr, "cannot open the sample data: %s\n", error.what());
        std::abort();
    }
    opened = true;
}

SearchCriteria criteriaOf(const uint8_t *data, size_t size)
{
    SearchCriteria criteria;
    int *const groups[] = {&criteria.sex, &criteria.side, &criteria.dominantSide, &criteria.bodyPart,
                           &criteria.injuryKind, &criteria.mostSpecific, &criteria.careEpisode};
    const qsizetype counts[] = {SexItems.size(), SideItems.size(), DominantSideItems.size(), BodyPartItems.size(),
                                InjuryKindItems.size(), MostSpecificItems.size(), CareEpisodeItems.size()};
    const size_t radios = std::size(groups);
    for (size_t i = 0; i < radios && i < size; ++i)
        *groups[i] = int(data[i] % counts[i]);
    const size_t start = qMin(size, radios);
    const QList<QByteArray> fields =
        QByteArray(reinterpret_cast<const char *>(data + start), qsizetype(size - start)).split('\n');
    QString *const texts[] = {&criteria.codePrefix, &criteria.chineseWords, &criteria.englishWords, &criteria.icd9Code, &criteria.icd9Words};
    for (qsizetype i = 0; i < fields.size() && i < qsizetype(std::size(texts)); ++i)
        *texts[i] = QString::fromUtf8(fields[i]);
    return criteria;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    openSampleDatabase();
    const SearchCriteria criteria = criteriaOf(data, size);
    try {
        const SearchStatement statement = ComposeStatement(criteria);
        if (statement.isEmpty())
            return 0;
        // The index must give the engine's rows, in the engine's order.
        if (IndexRows(statement) != EngineRows(statement)) {
            std::fprintf(stderr, "the code index and the engine disagree\n");
            std::abort();
        }
    } catch (const TooManySearchWords &) {
        return 0; // said plainly to the user
    } catch (const icd::Error &error) {
        std::fprintf(stderr, "the composed search failed: %s\n", error.what());
        std::abort();
    }
    return 0;
}
