#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "grid_columns.h"

namespace holdings {

// The texts of a row as separate strings: for building a row, or holding a copy.
using GridRow = std::array<QString, kGridColumnCount>;

// A row as a line of comma text (formatCommaText of its texts), with the fields that
// the row itself needs: kBasicFieldCount while its added columns (isAddedColumn) are
// empty, all of them otherwise. A table writes every line with the fields of its widest
// row (HoldingsGrid::fileFieldCount).
QString formatCommaText(const GridRow& row);

// The number of fields a row needs, as above: kGridColumnCount when either added column
// holds text, else kBasicFieldCount.
int fieldCountOf(const GridRow& row);

// The texts of one row of the table in a single heap block, one after the other, so
// that a table of a million rows takes a million allocations, not ten million, and
// reading a cell allocates nothing. A row whose texts are all empty holds no block.
//
// A text that changes is rewritten in place when the block has room for it (every block
// keeps a little spare room, so a new row number or a recalculated cell rarely needs
// more), otherwise the block grows.
class PackedRow {
public:
    PackedRow() = default;
    explicit PackedRow(const GridRow& cells);
    PackedRow(const PackedRow& other);
    PackedRow& operator=(const PackedRow& other);
    PackedRow(PackedRow&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    // Leaves `other` empty.
    PackedRow& operator=(PackedRow&& other) noexcept;
    ~PackedRow();

    // The text of one cell; valid until the row changes or goes.
    QStringView cell(GridColumn col) const {
        if (!block_)
            return {};
        const Word from = begin(col);
        return QStringView(text() + from, end(col) - from);
    }
    void setCell(GridColumn col, QStringView text);
    // Puts texts[i] into column first + i for every i at once: the block grows once at
    // most, where a setCell apiece could grow it for each. The texts may lie in this
    // row's block. REQUIRES: first + texts.size() <= kGridColumnCount.
    void setCells(GridColumn first, std::span<const QStringView> texts);

    // The row that a line of comma text gives: every field in turn goes into the next
    // column from kColNumber on, an empty field as a single blank so that it takes its
    // column, and fields beyond the twelfth are dropped. Reuses this row's block when it
    // has room.
    void assignCommaText(QStringView line);

    // Asks the processor to fetch the block ahead of its use: a pass over rows in an
    // order other than the one they were allocated in waits on memory at every row.
    void prefetch() const { __builtin_prefetch(block_); }

    // Whether every text is empty.
    bool isEmpty() const;
    // Whether kColAccount or kColPayMonths holds text.
    bool holdsAddedColumns() const {
        return block_ && end(kGridColumnCount - 1) != end(kBasicFieldCount - 1);
    }
    // The fields the row needs as a line (see formatCommaText of a GridRow).
    int fieldCount() const { return holdsAddedColumns() ? kGridColumnCount : kBasicFieldCount; }
    // The heap memory the row's block takes, in bytes (0 for an empty row).
    std::size_t heapBytes() const;
    // Empties every text and releases the block.
    void clear();
    GridRow toGridRow() const;

    // Appends the row as a line of comma text: formatCommaText of its first `fields`
    // texts, by default as many as the row needs (fieldCount). REQUIRES: kBasicFieldCount
    // <= fields <= kGridColumnCount.
    void appendCommaText(QString& out) const { appendCommaText(out, fieldCount()); }
    void appendCommaText(QString& out, int fields) const;
    // The same line in UTF-8, as the holdings file is written.
    void appendCommaText(std::string& utf8) const { appendCommaText(utf8, fieldCount()); }
    void appendCommaText(std::string& utf8, int fields) const;

private:
    // The block: the capacity in code units, then the end of each text (its offset after
    // the last code unit), then the texts.
    static constexpr int kHeaderWords = 1 + kGridColumnCount;
    using Word = std::uint32_t;

    Word capacity() const { return block_ ? block_[0] : 0; }
    Word end(int col) const { return block_[1 + col]; }
    Word begin(int col) const { return col == 0 ? 0 : end(col - 1); }
    Word length() const { return block_ ? end(kGridColumnCount - 1) : 0; }
    char16_t* text() const { return reinterpret_cast<char16_t*>(block_ + kHeaderWords); }
    // Makes room for `length` code units, keeping the texts.
    void reserve(Word length);

    Word* block_ = nullptr;
};

}  // namespace holdings
