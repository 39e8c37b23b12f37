#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid_columns.h"
#include "packed_row.h"
#include "textio/large_array.h"

// The holdings file read as the UTF-8 bytes it is written in, for the steps that go
// from the file to a file without building the table: the same lines and cells that
// loading it gives, without a text of its own for every cell. Comma text means the same
// in UTF-8 as in UTF-16 (only ASCII characters have a meaning in it), so these cells,
// written out again, give the bytes that the table's save gives.
namespace holdings {

// A holdings file whose text is UTF-8, after the mark or without one, held as its bytes,
// with the start of every line.
class Utf8HoldingsText {
public:
    // Reads the whole file. Returns nothing for a file that is not read as UTF-8: one
    // with a UTF-16 mark, or one without a mark that is no valid UTF-8 beyond ASCII
    // (textio::isUnmarkedUtf8); such a file is loaded the general way. Throws
    // textio::UserError as LoadGridFromCsv does: cannotOpenError, or malformedUtf8Error
    // when a sequence anywhere in a file with the UTF-8 mark is malformed.
    static std::optional<Utf8HoldingsText> read(const QString& path);

    // As many lines as a load gives rows from them: cut at CR LF, CR or LF, a break at
    // the very end adding none.
    int lineCount() const { return lineCount_; }
    // Line i without its break.
    std::string_view line(int i) const;
    // Asks the processor to fetch where line i lies, if there is such a line, ahead of a
    // prefetchLine(i) in a pass that takes the lines in an order other than the file's.
    void prefetchLineSpan(int i) const {
        if (i >= 0 && i < lineCount())
            __builtin_prefetch(&starts_[i]);
    }
    // Asks the processor to fetch the start of line i, if there is one, ahead of a pass
    // that takes the lines in an order other than the file's.
    void prefetchLine(int i) const {
        if (i >= 0 && i < lineCount()) {
            const char* start = bytes_.constData() + starts_[i];
            __builtin_prefetch(start);
            __builtin_prefetch(start + 64);
        }
    }

private:
    QByteArray bytes_;
    // Where each line begins; a line ends at the break before the next one, the last
    // where lastEnd_ says.
    textio::LargeArray<qsizetype> starts_;
    qsizetype lastEnd_ = 0;
    int lineCount_ = 0;
};

// The cells of one line as a load puts them into a row (PackedRow::assignCommaText):
// field k into column k, an empty field as a single blank, fields past the twelfth
// dropped; a line without fields gives empty cells. In UTF-8.
//
// Each thread of a pass over many lines keeps cells of its own, which it writes at every
// line: they take cache lines of their own, so that cells of two threads side by side
// (in a vector, or in objects that hold them) never share one.
class alignas(64) Utf8Cells {
public:
    // Reads a line; the cells stay valid until the next read or as long as the line.
    // Only the first `fields` cells are read when fewer are wanted; the others are left
    // empty.
    void read(std::string_view line, int fields = kGridColumnCount);

    std::string_view cell(GridColumn col) const { return cells_[col]; }
    // Puts another text into a cell; the text must stay valid while the cells are used.
    void setCell(GridColumn col, std::string_view text) {
        cells_[col] = text;
        plain_ &= static_cast<std::uint16_t>(~(1u << col));
    }
    // Takes the texts of a row, in UTF-8 as the holdings file is written; they stay
    // valid until the next read or assign.
    void assign(const GridRow& row);

    // Whether kColAccount or kColPayMonths holds text.
    bool holdsAddedColumns() const {
        return !cells_[kColAccount].empty() || !cells_[kColPayMonths].empty();
    }
    // The fields the cells need as a line, as PackedRow::fieldCount says of a row.
    int fieldCount() const { return holdsAddedColumns() ? kGridColumnCount : kBasicFieldCount; }

    // Appends the first `fields` cells (by default fieldCount()) as a line of the
    // holdings file (without its break), as PackedRow::appendCommaText writes them.
    // REQUIRES: kBasicFieldCount <= fields <= kGridColumnCount.
    void appendCommaText(std::string& out) const { appendCommaText(out, fieldCount()); }
    void appendCommaText(std::string& out, int fields) const;

    // Whether `line`, the line last read whole, goes on after its first field exactly
    // as appendCommaText(out, fields) writes the cells after the first: from its first
    // comma on, the line may then be copied as it stands. Said only of the lines this
    // program writes most: the middle columns bare, the last either bare or a quoted
    // blank, nothing after.
    bool restWrittenAsRead(std::string_view line) const {
        return restWrittenAsRead(line, fieldCount());
    }
    bool restWrittenAsRead(std::string_view line, int fields) const;
    // The same of the whole line, its first field written bare as it stands.
    bool lineWrittenAsRead(std::string_view line, int fields) const {
        return (plain_ & 1u) != 0 && cells_[0].data() == line.data() &&
               restWrittenAsRead(line, fields);
    }

private:
    std::array<std::string_view, kGridColumnCount> cells_{};
    // The cells known to be written bare (bit c for column c): fields read without
    // quotes, blanks or control characters, which hold no comma either.
    std::uint16_t plain_ = 0;
    std::string folded_;  // quoted fields whose doubled quotes were folded; assigned texts
};

// A text that this program writes into a cell (a number, a row number) in UTF-8, as
// the holdings file is written, in buffer; reusing the buffer allocates nothing.
std::string_view utf8Of(QStringView text, std::string& buffer);

}  // namespace holdings
