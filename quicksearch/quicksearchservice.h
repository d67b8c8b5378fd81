#pragma once

#include "core/backgroundbuild.h"
#include "quicksearch/quicksearch.h"

#include <QObject>
#include <QString>
#include <memory>

// The quick search of the open database, built on a worker thread of its
// own from the program's start, so that the first key typed finds it ready,
// and rebuilt when another database opens. The clinic's term file is read
// with it; lines it cannot use are named once, on the warning channel.
// Used on the GUI thread; whoever owns it destroys it before the application
// object, and its destructor cancels a build and waits for the worker.
class QuickSearchService final : public QObject {
    Q_OBJECT
public:
    // clinicFile: the clinic's own term file, which need not exist.
    explicit QuickSearchService(const QString &clinicFile = {}, QObject *parent = nullptr);
    ~QuickSearchService() override;

    // Starts building the search of that database unless its build is done
    // or under way; returns at once. An empty address forgets the search.
    void prepare(const QString &address, quint64 generation);

    // The search of that database, waiting for its build (started here when
    // none is under way). Throws icd::Error when the build failed; the
    // failure goes to this one caller and the next call builds again.
    std::shared_ptr<const quick::QuickSearch> search(const QString &address, quint64 generation);

    // Asks a build under way to stop, without waiting for it.
    void cancel() { m_builds.cancel(); }

signals:
    // The build for the generation is over: search() answers at once.
    void finished(quint64 generation);

private:
    icd::BackgroundBuild<quick::QuickSearch> m_builds;
};
