#include "tools/csvreader.h"

#include <QFileInfo>
#include <csv.h>
#include <optional>

namespace {

struct ParseState {
    const TextInput *input;
    const std::function<void(const QStringList &, qint64)> *row;
    QStringList cells;
    qint64 line = 0;
    std::optional<InputError> error;
};

void endCell(void *text, size_t length, void *data)
{
    auto *state = static_cast<ParseState *>(data);
    state->cells << state->input->decode(QByteArrayView(static_cast<const char *>(text), qsizetype(length)));
}

void endRecord(int, void *data)
{
    auto *state = static_cast<ParseState *>(data);
    QStringList cells;
    cells.swap(state->cells);
    if (state->error)
        return;
    // An error thrown here would cross the C library; it is kept and thrown
    // once control is back.
    try {
        (*state->row)(cells, state->line);
    } catch (const InputError &error) {
        state->error = error;
    }
}

} // namespace

void ReadCsvRows(const TextInput &input, const Progress &progress,
                 const std::function<void(const QStringList &, qint64)> &row)
{
    csv_parser parser;
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    ParseState state{&input, &row, {}, 0, std::nullopt};
    const QString name = QFileInfo(input.path()).fileName();
    const QByteArrayView all = input.bytes();
    const auto fail = [&](const QString &message) {
        csv_free(&parser);
        throw InputError{input.path(), state.line, message};
    };
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        end = end < 0 ? all.size() : end + 1;
        ++state.line;
        const size_t length = size_t(end - start);
        if (csv_parse(&parser, all.data() + start, length, endCell, endRecord, &state) != length)
            fail(QStringLiteral("broken CSV line (%1)").arg(QString::fromUtf8(csv_strerror(csv_error(&parser)))));
        if (state.error) {
            csv_free(&parser);
            throw *state.error;
        }
        if (progress && state.line % 10000 == 0)
            progress(name, state.line);
        start = end;
    }
    if (csv_fini(&parser, endCell, endRecord, &state) != 0)
        fail(QStringLiteral("a quoted cell is not closed before the end of the file"));
    csv_free(&parser);
    if (state.error)
        throw *state.error;
    if (progress)
        progress(name, state.line);
}
