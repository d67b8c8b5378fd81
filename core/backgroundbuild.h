#pragma once

#include "core/buildcancel.h"
#include "core/error.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace icd {

// Something made from the open database on a worker thread of its own (the
// code index, the quick search), so that no window waits while it is made,
// and made again when another database opens. The database is named by the
// address a reader opens and the generation of the open file, so that what
// was made is never taken for another file's. Used on the owner's thread;
// destroying it cancels a build and waits for the worker.
template <class Product>
class BackgroundBuild final {
public:
    using Make = std::function<std::shared_ptr<const Product>(const QString &address, const BuildCancelFlag &cancelled)>;

    // make runs on the worker; finished(generation) runs on the owner's
    // thread once a build is over; what names the product in messages.
    BackgroundBuild(QObject *owner, Make make, QString what, std::function<void(quint64)> finished)
        : m_owner(owner)
        , m_make(std::move(make))
        , m_what(std::move(what))
        , m_finished(std::move(finished))
    {
    }

    // Starts the build for that database unless it is done or under way,
    // cancelling one for any other; returns at once. An empty address
    // (nothing open) cancels and forgets.
    void prepare(const QString &address, quint64 generation)
    {
        if (m_build && m_build->address == address && m_build->generation == generation && !m_build->cancelled)
            return;
        m_build.reset();
        if (address.isEmpty())
            return;
        auto build = std::make_unique<Build>();
        build->address = address;
        build->generation = generation;
        try {
            build->worker = std::thread([this, build = build.get()] { run(*build); });
        } catch (const std::system_error &) {
            build->promise.set_exception(std::make_exception_ptr(tryAgain()));
        }
        m_build = std::move(build);
    }

    // What was made for that database, waiting for its build (started here
    // when none is under way). Throws icd::Error when nothing is open or the
    // build failed, whatever the cause; the failure goes to this one caller
    // and the next call builds again.
    std::shared_ptr<const Product> get(const QString &address, quint64 generation)
    {
        prepare(address, generation);
        if (!m_build)
            RaiseError(QStringLiteral("資料庫沒有開啟"));
        try {
            return m_build->result.get();
        } catch (...) {
            m_build.reset();
            throw;
        }
    }

    // Asks a build under way to stop, without waiting for it: so that
    // builds of several products stop side by side before each is waited
    // for. The next prepare() or get() starts again.
    void cancel()
    {
        if (m_build)
            m_build->cancelled = true;
    }

private:
    // One build: its database, the worker making it, and what it gave.
    struct Build {
        QString address;
        quint64 generation = 0;
        BuildCancelFlag cancelled{false};
        std::promise<std::shared_ptr<const Product>> promise;
        std::shared_future<std::shared_ptr<const Product>> result = promise.get_future().share();
        std::thread worker;

        ~Build()
        {
            cancelled = true;
            if (worker.joinable())
                worker.join();
        }
    };

    Error tryAgain() const { return Error(QStringLiteral("無法建立") + m_what + QStringLiteral(",請再查詢一次。")); }

    void run(Build &build) const
    {
        try {
            build.promise.set_value(m_make(build.address, build.cancelled));
        } catch (const Error &) {
            build.promise.set_exception(std::current_exception());
        } catch (const BuildCancelled &) {
            build.promise.set_exception(std::current_exception());
        } catch (const std::bad_alloc &) {
            build.promise.set_exception(std::make_exception_ptr(
                Error(QStringLiteral("記憶體不足,無法建立") + m_what + QStringLiteral("。請關閉其他程式後再查詢。"))));
        } catch (...) {
            build.promise.set_exception(std::make_exception_ptr(tryAgain()));
        }
        QMetaObject::invokeMethod(
            m_owner, [finished = m_finished, generation = build.generation] { finished(generation); },
            Qt::QueuedConnection);
#if defined(__GLIBC__)
        // What the build read and sorted in passing was freed into this
        // thread's own heap, where the windows never allocate: handed back
        // to the system, it no longer counts against the program's memory.
        malloc_trim(0);
#endif
    }

    QObject *m_owner;
    Make m_make;
    QString m_what;
    std::function<void(quint64)> m_finished;
    std::unique_ptr<Build> m_build;
};

} // namespace icd
