#include "unmarked_utf8.h"

#include <QUtf8StringView>
#include <cstdint>
#include <cstring>

namespace textio {

namespace {

// How many bytes the sequence that begins with this lead byte takes; wrong leads are
// found malformed when the sequence is checked.
int sequenceLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

bool isValidUtf8(QByteArrayView bytes) {
    // Qt's check walks the text with the very rules its decoder follows.
    return QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8();
}

bool holdsNonAscii(QByteArrayView bytes) {
    constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080u;
    const char* const p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Words of a block are joined first, which the compiler does a vector at a time.
    for (; i + 32 <= n; i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, p + i, sizeof words);
        if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0)
            return true;
    }
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return true;
    }
    return false;
}

}  // namespace

Utf8Survey surveyUtf8(QByteArrayView text) {
    Utf8Survey survey;
    survey.valid = isValidUtf8(text);
    survey.nonAscii = survey.valid && holdsNonAscii(text);
    return survey;
}

bool isUnmarkedUtf8(QByteArrayView text) {
    const Utf8Survey survey = surveyUtf8(text);
    return survey.valid && survey.nonAscii;
}

qsizetype completeUtf8Length(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype start = n - 1; start >= 0 && start >= n - 4; --start) {
        const auto b = static_cast<unsigned char>(bytes[start]);
        if ((b & 0xC0) == 0x80)
            continue;  // a continuation byte: the sequence starts further back
        return n - start < sequenceLength(b) ? start : n;
    }
    return n;
}

bool UnmarkedUtf8Check::feed(QByteArrayView piece) {
    if (!valid_)
        return false;
    if (heldCount_ > 0) {
        // The character that the last piece cut is completed and checked first.
        const int length = sequenceLength(static_cast<unsigned char>(held_[0]));
        while (heldCount_ < length && !piece.isEmpty()) {
            held_[heldCount_++] = piece.front();
            piece = piece.sliced(1);
        }
        if (heldCount_ < length)
            return true;
        valid_ = isValidUtf8(QByteArrayView(held_, heldCount_));
        heldCount_ = 0;
        if (!valid_)
            return false;
    }
    const qsizetype complete = completeUtf8Length(piece);
    const Utf8Survey survey = surveyUtf8(piece.first(complete));
    valid_ = survey.valid;
    if (!valid_)
        return false;
    // A held lead byte is 0x80 or more itself.
    heldCount_ = static_cast<int>(piece.size() - complete);
    std::memcpy(held_, piece.data() + complete, static_cast<std::size_t>(heldCount_));
    nonAscii_ = nonAscii_ || survey.nonAscii || heldCount_ > 0;
    return true;
}

bool UnmarkedUtf8Check::finish() const {
    // A character cut by the end of the text is malformed.
    return valid_ && nonAscii_ && heldCount_ == 0;
}

}  // namespace textio
