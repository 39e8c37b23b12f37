#pragma once

#include <QStringView>
#include <array>
#include <cstddef>
#include <string_view>

namespace holdings {

// The row numbers 1, 2, 3, ... of kColNumber as decimal text, as every step that numbers
// rows writes them (RenumberRows, an import, the sorted holdings file): counted on from
// one to the next, so that going through a million rows formats no number and allocates
// nothing. In UTF-16 (char16_t) for the table, in UTF-8 (char) for the holdings file.
template <typename Char>
class RowNumberCounter {
public:
    // Starts at `number`. REQUIRES: number >= 1.
    explicit RowNumberCounter(int number = 1) {
        for (; number > 0; number /= 10)
            digits_[first_--] = static_cast<Char>('0' + number % 10);
        ++first_;
    }

    std::basic_string_view<Char> text() const {
        return {digits_.data() + first_, digits_.size() - first_};
    }

    void increment() {
        for (std::size_t i = digits_.size(); i-- > first_;) {
            if (digits_[i] != Char('9')) {
                ++digits_[i];
                return;
            }
            digits_[i] = Char('0');
        }
        digits_[--first_] = Char('1');
    }

private:
    // Room for every positive int.
    std::array<Char, 10> digits_{};
    std::size_t first_ = digits_.size() - 1;
};

// The number of a row as the table holds it.
inline QStringView rowNumberText(const RowNumberCounter<char16_t>& number) {
    const std::u16string_view text = number.text();
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace holdings
