#include "holdings_file.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comma_text.h"
#include "textio/file_error.h"
#include "textio/file_reading.h"
#include "textio/parallel_work.h"
#include "textio/text_decoding.h"
#include "textio/utf8_encoding.h"

namespace holdings {

namespace {

// Text is written in blocks of about this many bytes, and a table's rows are encoded in
// blocks of this many: the buffers are reused and stay in the cache, where building the
// whole file's text first would touch fresh memory of three times the file's size.
constexpr qsizetype kBlockUnits = 512 * 1024;
constexpr qsizetype kRowsPerBlock = 4096;

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF", 3);

}  // namespace

Utf8HoldingsEncoder::Utf8HoldingsEncoder(ByteSink sink) : sink_(std::move(sink)) {
    sink_(kUtf8Mark);
}

void Utf8HoldingsEncoder::appendRow(const Utf8Cells& row) {
    appendLine(row, bytes_);
    if (static_cast<qsizetype>(bytes_.size()) >= kBlockUnits)
        finish();
}

void Utf8HoldingsEncoder::appendLines(std::string_view lines) {
    if (!bytes_.empty())
        finish();
    sink_(QByteArrayView(lines.data(), static_cast<qsizetype>(lines.size())));
}

void Utf8HoldingsEncoder::appendLine(const Utf8Cells& row, std::string& out) {
    row.appendCommaText(out);
    out.append("\r\n", 2);
}

void Utf8HoldingsEncoder::finish() {
    sink_(QByteArrayView(bytes_.data(), static_cast<qsizetype>(bytes_.size())));
    bytes_.clear();
}

void replaceHoldingsFile(const QString& path, const std::function<void(const ByteSink&)>& write) {
    textio::replaceFile(path, write, textio::WriteFailure::WriteError);
}

void writeHoldingsFile(const QString& path,
                       const std::function<void(Utf8HoldingsEncoder& encoder)>& write) {
    replaceHoldingsFile(path, [&write](const ByteSink& sink) {
        Utf8HoldingsEncoder encoder(sink);
        write(encoder);
        encoder.finish();
    });
}

void SaveGridToCsv(const HoldingsGrid& grid, const QString& path) {
    replaceHoldingsFile(path, [&grid](const ByteSink& sink) {
        sink(kUtf8Mark);
        // Blocks of rows are encoded on every processor and written in their order.
        const int workers = textio::workerCountFor(grid.RowCount(), kRowsPerBlock);
        textio::writeInOrder(
            grid.RowCount(), kRowsPerBlock, workers,
            [&grid](int, qsizetype begin, qsizetype end, std::string& out) {
                for (int row = static_cast<int>(begin); row < end; ++row) {
                    grid.prefetchRow(row + HoldingsGrid::kPrefetchAhead);
                    grid.Rows(row).appendCommaText(out);
                    out.append("\r\n", 2);
                }
            },
            [&sink](std::string_view bytes) {
                sink(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
            });
    });
}

void LoadGridFromCsv(HoldingsGrid& grid, const QString& path) {
    // Every line is read into a row of its own before the grid changes, so a failure
    // part way leaves the grid as it was.
    std::vector<PackedRow> rows;
    textio::readTextLines(
        path, [&](qsizetype, QStringView line) { rows.emplace_back().assignCommaText(line); });
    const int lineCount = static_cast<int>(rows.size());
    // adoptRows may fail for memory before it changes anything; setRowCount cannot.
    grid.adoptRows(0, std::move(rows));
    grid.setRowCount(lineCount);
}

std::optional<qsizetype> writeLoadedUtf8Rows(const QString& path, const RowFormatter& formatRow,
                                             const std::function<void(QByteArrayView)>& sink) {
    const std::optional<Utf8HoldingsText> file = Utf8HoldingsText::read(path);
    if (!file)
        return std::nullopt;
    // Lines are turned into text on every processor, a block at a time.
    constexpr qsizetype kLinesPerBlock = 4096;
    const int workers = textio::defaultWorkerCount();
    std::vector<Utf8Cells> cells(static_cast<std::size_t>(workers));
    textio::writeInOrder(
        file->lineCount(), kLinesPerBlock, workers,
        [&](int worker, qsizetype begin, qsizetype end, std::string& block) {
            Utf8Cells& row = cells[static_cast<std::size_t>(worker)];
            for (qsizetype i = begin; i < end; ++i) {
                row.read(file->line(static_cast<int>(i)));
                formatRow(i, row, block);
            }
        },
        [&sink](std::string_view block) {
            sink(QByteArrayView(block.data(), static_cast<qsizetype>(block.size())));
        });
    return file->lineCount();
}

bool writeLoadedCommaText(const QString& path, const std::function<void(QByteArrayView)>& sink) {
    const auto commaTextLine = [](qsizetype, const Utf8Cells& row, std::string& out) {
        row.appendCommaText(out);
        out.push_back('\n');
    };
    if (const std::optional<qsizetype> rows = writeLoadedUtf8Rows(path, commaTextLine, sink))
        return *rows > 0;
    // Another encoding: the lines decoded, and the text held until the whole file has read.
    constexpr qsizetype kBlockUnits = 512 * 1024;
    std::vector<QByteArray> blocks;
    QString text;
    bool anyLine = false;
    textio::readTextLines(path, [&](qsizetype, QStringView line) {
        anyLine = true;
        text += formatCommaText(rowFromCommaText(line));
        text += u'\n';
        if (text.size() >= kBlockUnits) {
            blocks.push_back(text.toUtf8());
            text.resize(0);
        }
    });
    blocks.push_back(text.toUtf8());
    for (const QByteArray& block : blocks)
        sink(QByteArrayView(block));
    return anyLine;
}

GridRow readHeaderRow(const QString& path) {
    // A file in UTF-8 is gone through a piece at a time: only its first line is kept,
    // but every line must be well-formed, as for a load.
    GridRow header;
    bool utf8 = false;
    qsizetype lineNumber = 0;
    const auto check = [&](std::string_view line) {
        try {
            textio::checkUtf8(QByteArrayView(line));
        } catch (const textio::UserError&) {
            throw textio::malformedUtf8Error(path, lineNumber);
        }
    };
    textio::readByteLines(path, [&](std::string_view line) {
        ++lineNumber;
        if (!utf8) {
            if (textio::detectEncoding(QByteArrayView(line)) != textio::TextEncoding::Utf8WithMark)
                return false;
            utf8 = true;
            line.remove_prefix(kUtf8Mark.size());
            check(line);
            header = rowFromCommaText(textio::fromUtf8Text(line));
            return true;
        }
        check(line);
        return true;
    });
    if (utf8)
        return header;
    textio::readTextLines(path, [&header](qsizetype lineNumber, QStringView line) {
        if (lineNumber == 1)
            header = rowFromCommaText(line);
    });
    return header;
}

}  // namespace holdings
