/*
 * Reads CSV through libcsv. Each raw line of the TextInput is fed to csv_parse, whose endCell and
 * endRecord callbacks collect decoded cells in a ParseState and hand each finished record to the
 * caller's row function. The callbacks run inside the C library, so an InputError from row is
 * stored in the state and rethrown after csv_parse returns.
 */
#include "tools/csvreader.h"

#include <QFileInfo>
#include <csv.h>
#include <optional>

namespace {

// Passed to the callbacks as void *, so it holds pointers rather than references.
struct ParseState {
    const TextInput *input;
    const std::function<void(const QStringList &, qint64)> *row;
    QStringList cells;
    qint64 line = 0;
    qint64 recordBytes = 0; // read since the last record ended
    std::optional<InputError> error;
};

void endCell(void *text, size_t length, void *data)
{
    auto *state = static_cast<ParseState *>(data);
    state->cells << state->input->decode(QByteArrayView(static_cast<const char *>(text), qsizetype(length)),
                                         state->line);
}

void endRecord(int, void *data)
{
    auto *state = static_cast<ParseState *>(data);
    // Reset at every record end, so the size limit applies to one record, however many lines it
    // spans.
    state->recordBytes = 0;
    QStringList cells;
    // Swapping leaves state->cells empty for the next record.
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
    // CSV_STRICT makes malformed quoting a parse error, and CSV_STRICT_FINI makes csv_fini fail on
    // a quote still open at the end.
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    ParseState state{&input, &row, {}, 0, 0, std::nullopt};
    const QString name = QFileInfo(input.path()).fileName();
    // The parser's buffers are freed however the reading ends.
    struct Freed {
        csv_parser &parser;
        ~Freed() { csv_free(&parser); }
    } freed{parser};
    const auto fail = [&](const QString &message) { throw InputError{input.path(), state.line, message}; };
    input.forEachRawLine([&](QByteArrayView piece, qint64 number) {
        state.line = number;
        const size_t length = size_t(piece.size());
        // A quoted cell that never closes would be gathered whole.
        state.recordBytes += piece.size();
        if (state.recordBytes > TextInput::LineLimit)
            fail(QStringLiteral("有一筆資料超過 %1 MB").arg(TextInput::LineLimit >> 20));
        // csv_parse returns the number of bytes it consumed; fewer than given means it stopped on
        // an error.
        if (csv_parse(&parser, piece.data(), length, endCell, endRecord, &state) != length)
            fail(QStringLiteral("CSV 格式錯誤(%1)").arg(QString::fromUtf8(csv_strerror(csv_error(&parser)))));
        if (state.error)
            throw *state.error;
        if (progress && state.line % 10000 == 0)
            progress(name, state.line);
    });
    // csv_fini also delivers a last record that has no line end.
    if (csv_fini(&parser, endCell, endRecord, &state) != 0)
        fail(QStringLiteral("有一格的引號到檔案結尾都沒有結束"));
    if (state.error)
        throw *state.error;
    if (progress)
        progress(name, state.line);
}
