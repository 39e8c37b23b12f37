#include "holdings_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "column_captions.h"
#include "comma_text.h"
#include "packed_row.h"
#include "pay_months.h"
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

Utf8HoldingsEncoder::Utf8HoldingsEncoder(ByteSink sink, int fields)
    : sink_(std::move(sink)), fields_(fields) {
    sink_(kUtf8Mark);
}

Utf8HoldingsEncoder::Utf8HoldingsEncoder(ByteSink sink, const GridRow& header, bool headerFixed,
                                         bool mayHoldAdded)
    : sink_(std::move(sink)), fields_(0), header_(header), headerFixed_(headerFixed) {
    sink_(kUtf8Mark);
    // A header that is no fixed row is one of the table's rows, whose own text counts.
    const bool headerHoldsAdded = !headerFixed && fieldCountOf(header) > kBasicFieldCount;
    if (headerHoldsAdded)
        decide(kGridColumnCount);
    else if (!mayHoldAdded)
        decide(kBasicFieldCount);
}

namespace {

// Cuts the last two fields, which are empty, off each line of all twelve.
void dropAddedFields(std::string& lines) {
    std::size_t kept = 0;
    for (std::size_t from = 0; from < lines.size();) {
        const std::size_t end = lines.find("\r\n", from);
        // Lines that held an added column never come here: theirs would be lost.
        if (end == std::string::npos || end < from + 2 || lines.compare(end - 2, 2, ",,") != 0)
            throw std::logic_error("a line held back holds an account or pay months");
        // The line with its break but without the two commas, moved back over those cut
        // off the lines before.
        const std::size_t fields = end - 2 - from;
        std::memmove(lines.data() + kept, lines.data() + from, fields);
        std::memcpy(lines.data() + kept + fields, "\r\n", 2);
        kept += fields + 2;
        from = end + 2;
    }
    lines.resize(kept);
}

}  // namespace

void Utf8HoldingsEncoder::decide(int fields) {
    fields_ = fields;
    Utf8Cells header;
    header.assign(fields > kBasicFieldCount && headerFixed_ ? withAddedCaptions(header_) : header_);
    appendLine(header, bytes_, fields);
    header_ = {};
    if (fields == kBasicFieldCount)
        dropAddedFields(held_);
    bytes_ += held_;
    held_ = std::string();
}

void Utf8HoldingsEncoder::appendRow(const Utf8Cells& row) {
    if (fields_ == 0) {
        appendLine(row, held_, kGridColumnCount);
        if (row.holdsAddedColumns())
            decide(kGridColumnCount);
        return;
    }
    appendLine(row, bytes_, fields_);
    if (static_cast<qsizetype>(bytes_.size()) >= kBlockUnits)
        flush();
}

void Utf8HoldingsEncoder::appendLines(std::string_view lines) {
    if (!bytes_.empty())
        flush();
    sink_(QByteArrayView(lines.data(), static_cast<qsizetype>(lines.size())));
}

void Utf8HoldingsEncoder::appendLines(std::string_view lines, bool holdAdded) {
    if (fields_ != 0) {
        appendLines(lines);
        return;
    }
    held_.append(lines);
    if (holdAdded)
        decide(kGridColumnCount);
}

void Utf8HoldingsEncoder::appendLine(const Utf8Cells& row, std::string& out, int fields) {
    row.appendCommaText(out, fields);
    out.append("\r\n", 2);
}

void Utf8HoldingsEncoder::flush() {
    sink_(QByteArrayView(bytes_.data(), static_cast<qsizetype>(bytes_.size())));
    bytes_.clear();
}

void Utf8HoldingsEncoder::finish() {
    if (fields_ == 0)
        decide(kBasicFieldCount);
    flush();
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

void writeHoldingsFile(const QString& path, const GridRow& header, bool headerFixed,
                       bool mayHoldAdded,
                       const std::function<void(Utf8HoldingsEncoder& encoder)>& write) {
    replaceHoldingsFile(path, [&](const ByteSink& sink) {
        Utf8HoldingsEncoder encoder(sink, header, headerFixed, mayHoldAdded);
        write(encoder);
        encoder.finish();
    });
}

void SaveGridToCsv(const HoldingsGrid& grid, const QString& path) {
    const int fields = grid.fileFieldCount();
    // The header of a file of twelve fields names the added columns.
    std::optional<PackedRow> header;
    if (fields > kBasicFieldCount && grid.FixedRows() > 0)
        header.emplace(withAddedCaptions(grid.rowTexts(0)));
    replaceHoldingsFile(path, [&](const ByteSink& sink) {
        sink(kUtf8Mark);
        // Blocks of rows are encoded on every processor and written in their order.
        const int workers = textio::workerCountFor(grid.RowCount(), kRowsPerBlock);
        textio::writeInOrder(
            grid.RowCount(), kRowsPerBlock, workers,
            [&](int, qsizetype begin, qsizetype end, std::string& out) {
                for (int row = static_cast<int>(begin); row < end; ++row) {
                    grid.prefetchRow(row + HoldingsGrid::kPrefetchAhead);
                    const PackedRow& cells = row == 0 && header ? *header : grid.Rows(row);
                    cells.appendCommaText(out, fields);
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
    bool added = false;  // looked at while each row is at hand
    textio::readTextLines(path, [&](qsizetype, QStringView line) {
        PackedRow& row = rows.emplace_back();
        row.assignCommaText(line);
        added = added || row.holdsAddedColumns();
    });
    const int lineCount = static_cast<int>(rows.size());
    // adoptRows may fail for memory before it changes anything; setRowCount cannot.
    grid.adoptRows(0, std::move(rows), added);
    grid.setRowCount(lineCount);
}

namespace {

// What a pass over every line learns of the table that a file loads as: how many fields
// its lines take, and for each line whether it is written back as it stands, with the
// basic fields (bit 0) or with all of them (bit 1).
struct LinesRead {
    int fields = kBasicFieldCount;
    std::vector<std::uint8_t> asRead;  // empty where only the fields were asked for
};

// A line holds text in an added column when it has more fields than the basic ones;
// the header line counts only where it is the table's one row.
bool holdsAddedColumns(const Utf8HoldingsText& file, int line) {
    return line > 0 || file.lineCount() == 1;
}

// Every line read; its asRead bits only with `keepAsRead`, which the width alone needs not.
LinesRead readLines(const Utf8HoldingsText& file, bool keepAsRead) {
    LinesRead read;
    if (keepAsRead)
        read.asRead.resize(static_cast<std::size_t>(file.lineCount()));
    std::atomic<bool> added = false;
    constexpr qsizetype kLinesPerPart = 65536;
    textio::forEachRangeInParallel(
        file.lineCount(), textio::workerCountFor(file.lineCount(), kLinesPerPart),
        [&](int, qsizetype from, qsizetype to) {
            Utf8Cells cells;
            for (auto i = static_cast<int>(from); i < to; ++i) {
                const std::string_view line = file.line(i);
                cells.read(line);
                if (keepAsRead)
                    read.asRead[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
                        cells.lineWrittenAsRead(line, kBasicFieldCount) |
                        cells.lineWrittenAsRead(line, kGridColumnCount) << 1);
                if (cells.holdsAddedColumns() && holdsAddedColumns(file, i))
                    added.store(true, std::memory_order_relaxed);
            }
        });
    read.fields = added ? kGridColumnCount : kBasicFieldCount;
    return read;
}

}  // namespace

int fileFieldCountOf(const Utf8HoldingsText& file) {
    return readLines(file, false).fields;
}

namespace {

// Hands writeLine(row, i, block) every line i of the file in turn, on every processor a
// block of lines at a time, with cells of the thread's own in `row`; the blocks go to
// sink in file order.
template <typename WriteLine>
void writeLinesInOrder(const Utf8HoldingsText& file, const WriteLine& writeLine,
                       const std::function<void(QByteArrayView)>& sink) {
    constexpr qsizetype kLinesPerBlock = 4096;
    const int workers = textio::defaultWorkerCount();
    std::vector<Utf8Cells> cells(static_cast<std::size_t>(workers));
    textio::writeInOrder(
        file.lineCount(), kLinesPerBlock, workers,
        [&](int worker, qsizetype begin, qsizetype end, std::string& block) {
            Utf8Cells& row = cells[static_cast<std::size_t>(worker)];
            for (auto i = static_cast<int>(begin); i < end; ++i)
                writeLine(row, i, block);
        },
        [&sink](std::string_view block) {
            sink(QByteArrayView(block.data(), static_cast<qsizetype>(block.size())));
        });
}

}  // namespace

std::optional<qsizetype> writeLoadedUtf8Rows(const QString& path, const RowFormatter& formatRow,
                                             const std::function<void(QByteArrayView)>& sink) {
    const std::optional<Utf8HoldingsText> file = Utf8HoldingsText::read(path);
    if (!file)
        return std::nullopt;
    const int fields = fileFieldCountOf(*file);
    const bool captions = fields > kBasicFieldCount && file->lineCount() > 1;
    writeLinesInOrder(
        *file,
        [&](Utf8Cells& row, int i, std::string& block) {
            row.read(file->line(i));
            if (i == 0 && captions)
                addAddedCaptions(row);
            formatRow(i, row, fields, block);
        },
        sink);
    return file->lineCount();
}

bool writeLoadedCommaText(const QString& path, const std::function<void(QByteArrayView)>& sink) {
    const std::optional<Utf8HoldingsText> file = Utf8HoldingsText::read(path);
    if (!file || file->lineCount() == 0)
        return false;
    // Every line is read first; those that are written back as they stand, as most that
    // this program wrote are, are then copied, and only the others read again.
    const LinesRead read = readLines(*file, true);
    const int fields = read.fields;
    const int bit = fields == kBasicFieldCount ? 0 : 1;
    const bool captions = fields > kBasicFieldCount && file->lineCount() > 1;
    writeLinesInOrder(
        *file,
        [&](Utf8Cells& row, int i, std::string& block) {
            const std::string_view line = file->line(i);
            if ((read.asRead[static_cast<std::size_t>(i)] >> bit & 1) != 0 &&
                !(i == 0 && captions)) {
                block.append(line);
            } else {
                row.read(line);
                if (i == 0 && captions)
                    addAddedCaptions(row);
                row.appendCommaText(block, fields);
            }
            block.push_back('\n');
        },
        sink);
    return true;
}

namespace {

// Whether a line of the file, in UTF-8, may give pay months: one of fewer than twelve
// fields never does, which a line that has fewer than eleven bytes that can end a field
// (a separator or a quote) is, as nearly every line of a file of ten fields is.
bool lineMayGivePayMonths(std::string_view line, Utf8Cells& cells) {
    // Counted without a branch, which the compiler does many bytes at a time.
    std::size_t ends = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        ends += static_cast<std::size_t>((byte == ',') | (byte == '"') | (byte <= ' '));
    }
    if (ends < kGridColumnCount - 1)
        return false;
    cells.read(line);
    return readPayMonths(cells.cell(kColPayMonths)).kind != PayMonths::Kind::None;
}

}  // namespace

TopOfTable readTopOfTable(const QString& path) {
    // A file in UTF-8 is gone through a piece at a time: only its first line is kept,
    // but every line must be well-formed, as for a load.
    TopOfTable top;
    bool utf8 = false;
    qsizetype lineNumber = 0;
    Utf8Cells cells;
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
            top.header = rowFromCommaText(textio::fromUtf8Text(line));
            return true;
        }
        check(line);
        top.mayGivePayMonths = top.mayGivePayMonths || lineMayGivePayMonths(line, cells);
        return true;
    });
    if (!utf8) {
        lineNumber = 0;
        textio::readTextLines(path, [&](qsizetype number, QStringView line) {
            lineNumber = number;
            if (number == 1)
                top.header = rowFromCommaText(line);
        });
        top.mayGivePayMonths = lineNumber > 1;
    }
    top.headerFixed = lineNumber > 1;
    return top;
}

GridRow readHeaderRow(const QString& path) {
    return readTopOfTable(path).header;
}

}  // namespace holdings
