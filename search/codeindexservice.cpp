#include "search/codeindexservice.h"

#include "core/error.h"
#include "db/readerconnection.h"
#include "search/codeindex.h"

#include <future>
#include <new>
#include <thread>

// One build: its database, the worker reading it, and what it gave.
struct CodeIndexService::Build {
    QString address;
    quint64 generation = 0;
    BuildCancelFlag cancelled{false};
    std::promise<std::shared_ptr<const CodeIndex>> promise;
    std::shared_future<std::shared_ptr<const CodeIndex>> result = promise.get_future().share();
    std::thread worker;

    ~Build()
    {
        cancelled = true;
        if (worker.joinable())
            worker.join();
    }

    void run(CodeIndexService *service)
    {
        try {
            const ReaderConnection connection(address);
            promise.set_value(CodeIndex::build(connection.handle(), cancelled));
        } catch (const icd::Error &) {
            promise.set_exception(std::current_exception());
        } catch (const IndexBuildCancelled &) {
            promise.set_exception(std::current_exception());
        } catch (const std::bad_alloc &) {
            promise.set_exception(std::make_exception_ptr(
                icd::Error(QStringLiteral("記憶體不足,無法建立代碼索引。請關閉其他程式後再查詢。"))));
        } catch (...) {
            promise.set_exception(
                std::make_exception_ptr(icd::Error(QStringLiteral("無法建立代碼索引,請再查詢一次。"))));
        }
        QMetaObject::invokeMethod(
            service, [service, generation = generation] { emit service->finished(generation); },
            Qt::QueuedConnection);
    }
};

CodeIndexService::CodeIndexService(QObject *parent)
    : QObject(parent)
{
}

CodeIndexService::~CodeIndexService() = default;

void CodeIndexService::prepare(const QString &address, quint64 generation)
{
    if (m_build && m_build->address == address && m_build->generation == generation)
        return;
    m_build.reset();
    if (address.isEmpty())
        return;
    auto build = std::make_unique<Build>();
    build->address = address;
    build->generation = generation;
    try {
        build->worker = std::thread([build = build.get(), this] { build->run(this); });
    } catch (const std::system_error &) {
        build->promise.set_exception(
            std::make_exception_ptr(icd::Error(QStringLiteral("無法建立代碼索引,請再查詢一次。"))));
    }
    m_build = std::move(build);
}

std::shared_ptr<const CodeIndex> CodeIndexService::index(const QString &address, quint64 generation)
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
