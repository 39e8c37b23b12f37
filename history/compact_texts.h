#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "textio/large_array.h"

namespace history {

// A list of many short texts in one buffer: two bytes a UTF-16 code unit and four bytes
// a text, where a QString apiece would cost a heap block and its header each. Meant for
// the texts an undo step keeps.
class CompactTexts {
public:
    // Adds a text at the end. Throws std::length_error when the list would hold 2^32
    // code units or more, std::bad_alloc when memory runs out; the list is then as it was.
    void append(QStringView text);

    // Adds every text of `other` at the end, in order. Throws as append(QStringView).
    void append(const CompactTexts& other);

    // The i-th text. REQUIRES: i < size(). The view lives until the list changes.
    QStringView at(std::size_t i) const;

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }

    // The memory the list holds, in bytes.
    std::size_t bytes() const;

    // Makes room for `texts` texts of `units` code units in all, so that adding them moves
    // none. Throws
    // std::bad_alloc.
    void reserve(std::size_t texts, std::size_t units = 0) {
        ends_.reserve(texts);
        units_.reserve(units);
    }
    // The code units of all texts together.
    std::size_t units() const { return units_.size(); }

    // Gives back memory reserved beyond what the texts take.
    void shrinkToFit();

    void clear();

private:
    textio::LargeVector<char16_t> units_;
    textio::LargeVector<std::uint32_t> ends_;
};

}  // namespace history
