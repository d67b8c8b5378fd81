/*
 * Runs the quick search's build through a BackgroundBuild: the constructor hands it a job that
 * loads the search of a database address together with the clinic's term file. prepare and search
 * pass the address and generation straight on to that build. The job reports the load's problems
 * on the warning channel, and the end of each build is announced through finished.
 */
#include "quicksearch/quicksearchservice.h"

#include "quicksearch/quicksearchload.h"

#include "core/fileidentity.h"

#include <QDebug>

QuickSearchService::QuickSearchService(const QString &clinicFile, QObject *parent)
    : QObject(parent)
    , m_builds(
          this,
          [clinicFile](const QString &address, const BuildCancelFlag &cancelled) {
              // Read from the file the program opened, not another that
              // took its name since: checked before and after.
              icd::CheckAddressedFile(address);
              // The build's own cancel flag is passed down, so cancel() can stop the reading and
              // the making part way.
              const quick::LoadedQuickSearch loaded = quick::LoadQuickSearch(address, clinicFile, &cancelled);
              icd::CheckAddressedFile(address);
              for (const QString &problem : loaded.problems)
                  qWarning().noquote() << problem;
              return loaded.search;
          },
          QStringLiteral("快速搜尋"), [this](quint64 generation) { emit finished(generation); })
{
}

QuickSearchService::~QuickSearchService() = default;

void QuickSearchService::prepare(const QString &address, quint64 generation)
{
    m_builds.prepare(address, generation);
}

std::shared_ptr<const quick::QuickSearch> QuickSearchService::search(const QString &address, quint64 generation)
{
    return m_builds.get(address, generation);
}
