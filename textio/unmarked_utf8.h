#pragma once

#include <QByteArrayView>

// Text without a byte-order mark that is read as UTF-8: what editors and spreadsheets on
// Linux save. Japanese text in code page 932 is practically never valid UTF-8, and a text
// of ASCII alone reads the same either way, so only valid UTF-8 with at least one byte of
// 0x80 or more counts as UTF-8.
namespace textio {

// What a text is as UTF-8.
struct Utf8Survey {
    bool valid = true;      // every sequence well-formed, by the rules decodeText applies
    bool nonAscii = false;  // a byte of 0x80 or more
};
Utf8Survey surveyUtf8(QByteArrayView text);

// Whether a text without a mark is read as UTF-8: it is valid UTF-8 and holds at least one
// byte of 0x80 or more.
bool isUnmarkedUtf8(QByteArrayView text);

// The length of the longest prefix of bytes that does not end inside a UTF-8 sequence
// (all of them when they end in continuation bytes without a lead: those are malformed
// whatever follows).
qsizetype completeUtf8Length(QByteArrayView bytes);

// isUnmarkedUtf8 of a text that is given a piece at a time, for readers that never hold
// all of it. Pieces may cut a character anywhere.
class UnmarkedUtf8Check {
public:
    // Takes the next piece. Returns false once the text can no longer be UTF-8; the rest
    // need not be given then.
    bool feed(QByteArrayView piece);
    // After the last piece: isUnmarkedUtf8 of all the pieces joined.
    bool finish() const;

private:
    bool valid_ = true;
    bool nonAscii_ = false;
    char held_[4] = {};  // the start of a character that the last piece cut
    int heldCount_ = 0;
};

}  // namespace textio
