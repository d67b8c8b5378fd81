#include "quicksearch/quicksearchservice.h"

#include "core/error.h"
#include "quicksearch/quicksearchload.h"

#include <QDebug>
#include <future>
#include <new>
#include <thread>

// One build: its database, the worker reading it, and what it gave.
struct QuickSearchService::Build {
    QString address;
    QString clinicFile;
    quint64 generation = 0;
    std::promise<std::shared_ptr<const quick::QuickSearch>> promise;
    std::shared_future<std::shared_ptr<const quick::QuickSearch>> result = promise.get_future().share();
    std::thread worker;

    ~Build()
    {
        if (worker.joinable())
            worker.join();
    }

    void run(QuickSearchService *service)
    {
        try {
            const quick::LoadedQuickSearch loaded = quick::LoadQuickSearch(address, clinicFile);
            for (const QString &problem : loaded.problems)
                qWarning().noquote() << problem;
            promise.set_value(loaded.search);
        } catch (const icd::Error &) {
            promise.set_exception(std::current_exception());
        } catch (const std::bad_alloc &) {
            promise.set_exception(std::make_exception_ptr(
                icd::Error(QStringLiteral("記憶體不足,無法建立快速搜尋。請關閉其他程式後再查詢。"))));
        } catch (...) {
            promise.set_exception(
                std::make_exception_ptr(icd::Error(QStringLiteral("無法建立快速搜尋,請再查詢一次。"))));
        }
        QMetaObject::invokeMethod(
            service, [service, generation = generation] { emit service->finished(generation); },
            Qt::QueuedConnection);
    }
};

QuickSearchService::QuickSearchService(const QString &clinicFile, QObject *parent)
    : QObject(parent)
    , m_clinicFile(clinicFile)
{
}

QuickSearchService::~QuickSearchService() = default;

void QuickSearchService::prepare(const QString &address, quint64 generation)
{
    if (m_build && m_build->address == address && m_build->generation == generation)
        return;
    m_build.reset();
    if (address.isEmpty())
        return;
    auto build = std::make_unique<Build>();
    build->address = address;
    build->clinicFile = m_clinicFile;
    build->generation = generation;
    try {
        build->worker = std::thread([build = build.get(), this] { build->run(this); });
    } catch (const std::system_error &) {
        build->promise.set_exception(
            std::make_exception_ptr(icd::Error(QStringLiteral("無法建立快速搜尋,請再查詢一次。"))));
    }
    m_build = std::move(build);
}

std::shared_ptr<const quick::QuickSearch> QuickSearchService::search(const QString &address, quint64 generation)
{
    prepare(address, generation);
    if (!m_build)
        icd::RaiseError(QStringLiteral("資料庫沒有開啟"));
    try {
        return m_build->result.get();
    } catch (...) {
        // Reported to this caller only; the next one tries again.
        m_build.reset();
        throw;
    }
}
