#include "search/codeindexservice.h"

#include "db/readerconnection.h"
#include "search/codeindex.h"

CodeIndexService::CodeIndexService(QObject *parent)
    : QObject(parent)
    , m_builds(
          this,
          [](const QString &address, const BuildCancelFlag &cancelled) {
              const ReaderConnection connection(address);
              return CodeIndex::build(connection.handle(), cancelled);
          },
          QStringLiteral("代碼索引"), [this](quint64 generation) { emit finished(generation); })
{
}

CodeIndexService::~CodeIndexService() = default;

void CodeIndexService::prepare(const QString &address, quint64 generation)
{
    m_builds.prepare(address, generation);
}

std::shared_ptr<const CodeIndex> CodeIndexService::index(const QString &address, quint64 generation)
{
    return m_builds.get(address, generation);
}
