/*
 * Narrows a view from both ends without copying, so the result points into the caller's text;
 * all-blank text gives an empty view.
 */
#include "text_trim.h"

namespace decimal {

namespace {

bool isTrimmed(QChar c) {
    return c.unicode() <= u' ';
}

}  // namespace

QStringView trimText(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

}  // namespace decimal
