/*
 * Copies texts into the last block, opening a new one when the room runs out.
 */
#include "text_arena.h"

#include <algorithm>

namespace imports {

namespace {

constexpr qsizetype kBlockUnits = 16 * 1024;

}  // namespace

QStringView TextArena::keep(QStringView text) {
    const qsizetype size = text.size();
    if (size == 0)
        return {};
    if (size > roomInLastBlock_) {
        // A text of 20000 units gets a block of just that size; the old block's remaining room is
        // given up, its views stay valid.
        const qsizetype units = std::max(kBlockUnits, size);
        blocks_.push_back(
            std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(units)));
        free_ = blocks_.back().get();
        roomInLastBlock_ = units;
    }
    char16_t* const at = free_;
    std::copy_n(text.utf16(), size, at);
    free_ += size;
    roomInLastBlock_ -= size;
    return {at, size};
}

}  // namespace imports
