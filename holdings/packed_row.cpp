#include "packed_row.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "comma_text.h"

namespace holdings {

namespace {

// Room kept beyond the texts: a row number that gains a digit, a cell typed one
// character longer, is written without growing the block.
constexpr std::uint32_t kSpareUnits = 8;

std::uint32_t* allocateBlock(std::uint32_t capacity, int headerWords) {
    const std::size_t bytes =
        sizeof(std::uint32_t) * headerWords + sizeof(char16_t) * static_cast<std::size_t>(capacity);
    auto* block = static_cast<std::uint32_t*>(::operator new(bytes));
    block[0] = capacity;
    return block;
}

}  // namespace

PackedRow::PackedRow(const GridRow& cells) {
    Word total = 0;
    for (const QString& text : cells)
        total += static_cast<Word>(text.size());
    if (total == 0)
        return;
    block_ = allocateBlock(total + kSpareUnits, kHeaderWords);
    Word at = 0;
    for (int c = 0; c < kGridColumnCount; ++c) {
        std::copy_n(reinterpret_cast<const char16_t*>(cells[c].constData()), cells[c].size(),
                    text() + at);
        at += static_cast<Word>(cells[c].size());
        block_[1 + c] = at;
    }
}

PackedRow::PackedRow(const PackedRow& other) {
    if (other.isEmpty())
        return;
    const Word total = other.length();
    block_ = allocateBlock(total + kSpareUnits, kHeaderWords);
    std::copy_n(other.block_ + 1, kGridColumnCount, block_ + 1);
    std::copy_n(other.text(), total, text());
}

PackedRow& PackedRow::operator=(const PackedRow& other) {
    if (this != &other)
        *this = PackedRow(other);
    return *this;
}

PackedRow& PackedRow::operator=(PackedRow&& other) noexcept {
    // The moved-from row is left empty: the grid relies on that for the rows it vacates.
    if (this != &other) {
        ::operator delete(block_);
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

PackedRow::~PackedRow() {
    ::operator delete(block_);
}

QStringView PackedRow::cell(GridColumn col) const {
    if (!block_)
        return {};
    const Word from = begin(col);
    return QStringView(text() + from, end(col) - from);
}

void PackedRow::reserve(Word length) {
    if (length <= capacity())
        return;
    Word* grown = allocateBlock(length + length / 8 + kSpareUnits, kHeaderWords);
    if (block_) {
        std::copy_n(block_ + 1, kGridColumnCount, grown + 1);
        std::copy_n(text(), this->length(), reinterpret_cast<char16_t*>(grown + kHeaderWords));
        ::operator delete(block_);
    } else {
        std::fill_n(grown + 1, kGridColumnCount, 0);
    }
    block_ = grown;
}

void PackedRow::setCell(GridColumn col, QStringView text) {
    if (!block_ && text.isEmpty())
        return;
    // A text taken from this very row would move under the copy.
    if (block_ && text.utf16() >= this->text() && text.utf16() < this->text() + capacity()) {
        setCell(col, QStringView(text.toString()));
        return;
    }
    const Word oldEnd = block_ ? end(col) : 0;
    const Word from = block_ ? begin(col) : 0;
    const Word newLength = static_cast<Word>(text.size());
    const Word total = length() - (oldEnd - from) + newLength;
    reserve(total);
    char16_t* units = this->text();
    std::memmove(units + from + newLength, units + oldEnd, sizeof(char16_t) * (length() - oldEnd));
    std::copy_n(text.utf16(), newLength, units + from);
    const Word shift = from + newLength - oldEnd;  // wraps around for a shorter text
    for (int c = col; c < kGridColumnCount; ++c)
        block_[1 + c] += shift;
}

void PackedRow::assignCommaText(QStringView line) {
    struct Field {
        const char16_t* begin;
        const char16_t* end;
        bool fold;
    };
    std::array<Field, kGridColumnCount> fields;
    int count = 0;
    Word room = 0;
    const char16_t* data = line.utf16();
    forEachCommaField(data, data + line.size(), [&](const char16_t* b, const char16_t* e, bool f) {
        if (count == kGridColumnCount)
            return;
        fields[count++] = {b, e, f};
        room += std::max<Word>(static_cast<Word>(e - b), 1);
    });
    if (count == 0) {
        clear();
        return;
    }
    if (room > capacity()) {
        ::operator delete(block_);
        block_ = nullptr;
        block_ = allocateBlock(room + kSpareUnits, kHeaderWords);
    }
    char16_t* const units = text();
    char16_t* out = units;
    for (int c = 0; c < kGridColumnCount; ++c) {
        if (c < count) {
            const Field& f = fields[c];
            // An empty field is stored as a single blank, so that it takes its column.
            out = f.begin == f.end ? (*out = u' ', out + 1)
                                   : copyCommaField(f.begin, f.end, f.fold, out);
        }
        block_[1 + c] = static_cast<Word>(out - units);
    }
}

bool PackedRow::isEmpty() const {
    return length() == 0;
}

std::size_t PackedRow::heapBytes() const {
    return block_ ? sizeof(Word) * kHeaderWords + sizeof(char16_t) * capacity() : 0;
}

void PackedRow::clear() {
    ::operator delete(block_);
    block_ = nullptr;
}

GridRow PackedRow::toGridRow() const {
    GridRow cells;
    for (GridColumn c : kGridColumns)
        cells[c] = cell(c).toString();
    return cells;
}

void PackedRow::appendCommaText(QString& out) const {
    for (GridColumn c : kGridColumns) {
        if (c != kColNumber)
            out += u',';
        const QStringView t = cell(c);
        appendCommaField(out, t.utf16(), t.utf16() + t.size());
    }
}

}  // namespace holdings
