#include "text_trim.h"

#include <utility>

namespace decimal {

namespace {

bool isTrimmed(QChar c) {
    return c.unicode() <= u' ';
}

std::pair<qsizetype, qsizetype> trimmedRange(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return {begin, end};
}

}  // namespace

QString trimText(QStringView text) {
    const auto [begin, end] = trimmedRange(text);
    return text.sliced(begin, end - begin).toString();
}

QString trimText(const QString& text) {
    const auto [begin, end] = trimmedRange(text);
    if (begin == 0 && end == text.size())
        return text;
    return text.sliced(begin, end - begin);
}

}  // namespace decimal
