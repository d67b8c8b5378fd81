#pragma once

#include "core/backgroundbuild.h"

#include <QObject>
#include <QString>
#include <memory>

class CodeIndex;

// The code index of the open database, built on a worker thread of its
// own so that no window waits while it is made, and rebuilt when another
// database opens. The database is named by plain values: the address a
// reader connection opens (see ReaderConnection) and the generation of the
// open file, so that an index is never taken for another file's. Used on
// the GUI thread; whoever owns it destroys it before the application
// object, and its destructor cancels a build and waits for the worker.
class CodeIndexService final : public QObject {
    Q_OBJECT
public:
    explicit CodeIndexService(QObject *parent = nullptr);
    ~CodeIndexService() override;

    // Starts building the index of that database unless its build is done
    // or under way, cancelling a build for any other; returns at once. An
    // empty address (nothing open) cancels and forgets the index.
    void prepare(const QString &address, quint64 generation);

    // The index of that database, waiting for its build (started here when
    // none is under way). Throws icd::Error when nothing is open or the
    // build failed, whatever the cause; the failure goes to this one caller
    // and the next call builds again.
    std::shared_ptr<const CodeIndex> index(const QString &address, quint64 generation);

    // Asks a build under way to stop, without waiting for it.
    void cancel() { m_builds.cancel(); }

signals:
    // The build for the generation is over: index() answers at once.
    void finished(quint64 generation);

private:
    icd::BackgroundBuild<CodeIndex> m_builds;
};
