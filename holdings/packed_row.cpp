#include "packed_row.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "comma_text.h"
#include "textio/utf8_encoding.h"

namespace holdings {

namespace {

// Room kept beyond the texts: a row number that gains a digit, a cell typed one
// character longer, is written without growing the block.
constexpr std::uint32_t kSpareUnits = 8;
// Room kept for the calculated columns (expected dividend, yield, share of the total)
// to hold this many units together, beyond the spare room: a calculation fills them in
// every row at once, on several threads, and rows that all grew then would all be
// allocated anew, in fresh memory, rather than written in place.
constexpr std::uint32_t kCalculatedRoom = 20;

bool isCalculated(int col) {
    return col == kColExpectedDividend || col == kColYield || col == kColShareOfTotal;
}

// The capacity of a new block for `length` units of text, `calculated` of them in the
// calculated columns.
std::uint32_t capacityFor(std::uint32_t length, std::uint32_t calculated) {
    return length + kSpareUnits + (calculated < kCalculatedRoom ? kCalculatedRoom - calculated : 0);
}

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
    Word calculated = 0;
    for (int c = 0; c < kGridColumnCount; ++c) {
        total += static_cast<Word>(cells[c].size());
        if (isCalculated(c))
            calculated += static_cast<Word>(cells[c].size());
    }
    if (total == 0)
        return;
    block_ = allocateBlock(capacityFor(total, calculated), kHeaderWords);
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
    const Word calculated = other.end(kColShareOfTotal) - other.begin(kColExpectedDividend);
    block_ = allocateBlock(capacityFor(total, calculated), kHeaderWords);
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

void PackedRow::setCells(GridColumn first, std::span<const QStringView> texts) {
    const int last = first + static_cast<int>(texts.size());  // one past the last column
    const Word from = block_ ? begin(first) : 0;
    const Word oldEnd = block_ ? begin(last) : 0;
    Word newLength = 0;
    bool fromThisBlock = false;
    for (const QStringView text : texts) {
        newLength += static_cast<Word>(text.size());
        fromThisBlock = fromThisBlock || (block_ && text.utf16() >= this->text() &&
                                          text.utf16() < this->text() + capacity());
    }
    const Word total = length() - (oldEnd - from) + newLength;
    if (total == 0) {
        clear();
        return;
    }
    // Texts taken from this very row are copied out of the old block into a new one, so
    // no move can run over them.
    Word* const old = block_;
    const char16_t* const oldUnits = old ? text() : nullptr;
    const Word oldLength = length();
    if (fromThisBlock || total > capacity()) {
        block_ = allocateBlock(std::max(total + total / 8 + kSpareUnits, capacity()), kHeaderWords);
        if (old) {
            std::copy_n(old + 1, first, block_ + 1);
            std::copy_n(oldUnits, from, text());
        } else {
            std::fill_n(block_ + 1, first, 0);
        }
    }
    char16_t* const units = text();
    const Word tailLength = oldLength - oldEnd;
    std::memmove(units + from + newLength, (old ? oldUnits : units) + oldEnd,
                 sizeof(char16_t) * tailLength);
    Word at = from;
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        std::copy_n(texts[i].utf16(), texts[i].size(), units + at);
        at += static_cast<Word>(texts[i].size());
        block_[1 + first + i] = at;
    }
    const Word shift = from + newLength - oldEnd;  // wraps around for shorter texts
    for (int c = last; c < kGridColumnCount; ++c)
        block_[1 + c] = (old ? old[1 + c] : 0) + shift;
    if (block_ != old)
        ::operator delete(old);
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
    Word calculated = 0;
    const char16_t* data = line.utf16();
    forEachCommaField(data, data + line.size(), [&](const char16_t* b, const char16_t* e, bool f) {
        if (count == kGridColumnCount)
            return;
        const Word units = std::max<Word>(static_cast<Word>(e - b), 1);
        room += units;
        if (isCalculated(count))
            calculated += units;
        fields[count++] = {b, e, f};
    });
    if (count == 0) {
        clear();
        return;
    }
    if (room > capacity()) {
        ::operator delete(block_);
        block_ = nullptr;
        block_ = allocateBlock(capacityFor(room, calculated), kHeaderWords);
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

void PackedRow::appendCommaText(QString& out, int fields) const {
    for (int c = 0; c < fields; ++c) {
        if (c != kColNumber)
            out += u',';
        const QStringView t = cell(GridColumn(c));
        appendCommaField(out, t.utf16(), t.utf16() + t.size());
    }
}

namespace {

// A field as appendCommaField writes it, encoded as it goes. The text is cut only at
// quotes, which stand next to no surrogate, so each piece encodes as the whole would.
void appendUtf8Field(std::string& out, QStringView text) {
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    if (!needsCommaQuoting(p, end)) {
        textio::appendUtf8(out, p, end - p);
        return;
    }
    out.push_back('"');
    for (;;) {
        const char16_t* quote = std::find(p, end, u'"');
        textio::appendUtf8(out, p, quote - p);
        if (quote == end)
            break;
        out.append("\"\"", 2);
        p = quote + 1;
    }
    out.push_back('"');
}

}  // namespace

void PackedRow::appendCommaText(std::string& utf8, int fields) const {
    for (int c = 0; c < fields; ++c) {
        if (c != kColNumber)
            utf8.push_back(',');
        appendUtf8Field(utf8, cell(GridColumn(c)));
    }
}

int fieldCountOf(const GridRow& row) {
    return row[kColAccount].isEmpty() && row[kColPayMonths].isEmpty() ? kBasicFieldCount
                                                                      : kGridColumnCount;
}

QString formatCommaText(const GridRow& row) {
    return formatCommaText(
        std::span<const QString>(row.data(), static_cast<std::size_t>(fieldCountOf(row))));
}

}  // namespace holdings
