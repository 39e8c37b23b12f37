/*
 * Packs texts end to end in units_ and notes in ends_ where each one stops, so a text begins where
 * the one before it ended. Both appends check the 32-bit limit and make room in ends_ before they
 * touch the units. The last step, adding the ends, then has its room and cannot fail.
 */
#include "compact_texts.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace history {

void CompactTexts::append(QStringView text) {
    const std::size_t end = units_.size() + static_cast<std::size_t>(text.size());
    if (end > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("CompactTexts: too much text");
    // Room for the end first, growing as push_back would: a failure there leaves the
    // units untouched.
    if (ends_.size() == ends_.capacity())
        ends_.reserve(std::max<std::size_t>(16, ends_.capacity() * 2));
    units_.insert(units_.end(), text.utf16(), text.utf16() + text.size());
    ends_.push_back(static_cast<std::uint32_t>(end));
}

void CompactTexts::append(const CompactTexts& other) {
    const std::size_t offset = units_.size();
    if (offset + other.units_.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("CompactTexts: too much text");
    ends_.reserve(ends_.size() + other.ends_.size());
    units_.insert(units_.end(), other.units_.begin(), other.units_.end());
    // The other list's ends count from its own start: after 5 units here, its ends 2 and 6 become
    // 7 and 11.
    for (const std::uint32_t end : other.ends_)
        ends_.push_back(static_cast<std::uint32_t>(end + offset));
}

QStringView CompactTexts::at(std::size_t i) const {
    // With ends 3, 3, 7, text 1 is empty and text 2 covers units 3 to 6.
    const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
    return QStringView(units_.data() + begin, static_cast<qsizetype>(ends_[i] - begin));
}

std::size_t CompactTexts::bytes() const {
    return units_.capacity() * sizeof(char16_t) + ends_.capacity() * sizeof(std::uint32_t);
}

void CompactTexts::shrinkToFit() {
    units_.shrink_to_fit();
    ends_.shrink_to_fit();
}

void CompactTexts::clear() {
    // Assigning {} would keep the capacity.
    decltype(units_)().swap(units_);
    decltype(ends_)().swap(ends_);
}

}  // namespace history
