#include "search/codeindexservice.h"

#include "db/enginefailure.h"
#include "db/readerconnection.h"
#include "search/codeindex.h"

CodeIndexService::CodeIndexService(QObject *parent)
    : QObject(parent)
    , m_builds(
          this,
          [](const QString &address, const BuildCancelFlag &cancelled) {
              const ReaderConnection connection(address);
              try {
                  return CodeIndex::build(connection.handle(), address, cancelled);
              } catch (const DamagedFileError &damage) {
                  // The index reads every row: one damaged page stops it,
                  // while the windows that read a few rows at a time still
                  // show those they can.
                  icd::RaiseError(damage.message()
                                  + QStringLiteral("\n代碼搜尋要讀取全部代碼,所以這次無法搜尋;"
                                                   "章節瀏覽與樹狀瀏覽仍可查看未損壞的部分。"));
              }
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
