#pragma once

#include <QString>
#include <QStringView>
#include <functional>

// Cutting text into lines at CR LF, CR or LF, also when the text arrives in pieces.
namespace textio {

// Calls onLine for every line of the text, in order, without the break. A CR directly
// followed by LF is one break; a break at the very end adds no line; an empty text
// gives no line; an empty line between others is a line. Returning false from onLine
// stops the walk.
void forEachLine(QStringView text, const std::function<bool(QStringView line)>& onLine);

// The position of the first CR or LF in text at or after from, or text.size().
qsizetype findLineBreak(QStringView text, qsizetype from);
// The same in bytes (ASCII, UTF-8, code page 932: CR and LF are never part of another
// character): the first CR or LF in data[from, size), or size.
qsizetype findLineBreak(const char* data, qsizetype from, qsizetype size);

// Calls onLine(begin, end) for every line of bytes, in order, without its break, by the
// rules of forEachLine.
template <typename OnLine>
void forEachByteLine(const char* data, qsizetype size, OnLine&& onLine) {
    qsizetype start = 0;
    for (qsizetype i = findLineBreak(data, 0, size); i < size; i = findLineBreak(data, i, size)) {
        onLine(start, i);
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = ++i;
    }
    if (start < size)
        onLine(start, size);
}

// Assembles lines from text handed over piece by piece: a line cut between two
// pieces is delivered whole, and a CR at the end of one piece followed by LF at the
// start of the next is one break. onLine(QStringView) returns false to stop; the
// view is valid only during the call.
class LineAssembler {
public:
    // Delivers every line that ends in this piece. Returns false once onLine stopped.
    template <typename OnLine>
    bool feed(QStringView piece, OnLine&& onLine);
    // Delivers the last line when the text does not end with a break.
    template <typename OnLine>
    bool finish(OnLine&& onLine);
    // Whether the text fed so far ends with CR: an LF that comes next ends no line.
    bool endedWithCr() const { return skipLineFeed_; }

private:
    QString partial_;            // the start of a line that a piece boundary cut
    bool skipLineFeed_ = false;  // the previous piece ended with CR
};

template <typename OnLine>
bool LineAssembler::feed(QStringView piece, OnLine&& onLine) {
    qsizetype pos = 0;
    if (skipLineFeed_ && !piece.isEmpty()) {
        skipLineFeed_ = false;
        if (piece[0] == u'\n')
            pos = 1;
    }
    while (pos < piece.size()) {
        const qsizetype brk = findLineBreak(piece, pos);
        if (brk == piece.size()) {
            partial_ += piece.sliced(pos);
            return true;
        }
        bool goOn;
        if (partial_.isEmpty()) {
            goOn = onLine(piece.sliced(pos, brk - pos));
        } else {
            partial_ += piece.sliced(pos, brk - pos);
            goOn = onLine(QStringView(partial_));
            partial_.resize(0);  // keeps the capacity for the next cut line
        }
        if (!goOn)
            return false;
        pos = brk + 1;
        if (piece[brk] == u'\r') {
            if (pos == piece.size())
                skipLineFeed_ = true;
            else if (piece[pos] == u'\n')
                ++pos;
        }
    }
    return true;
}

template <typename OnLine>
bool LineAssembler::finish(OnLine&& onLine) {
    if (partial_.isEmpty())
        return true;
    const bool goOn = onLine(QStringView(partial_));
    partial_.clear();
    return goOn;
}

}  // namespace textio
