#pragma once

#include <QString>
#include <QStringView>
#include <string_view>
#include <vector>

#include "code_page_932_fields.h"
#include "strict_fields.h"
#include "textio/code_page_932.h"

// The fields of one line of a download, read off once by the strict split, as UTF-16 text
// or as the bytes of code page 932.
namespace imports {

// How many fields of a line are not blank, counted up to two, and the first of them.
struct FilledFields {
    int count = 0;
    qsizetype first = -1;
};

// The fields of one line, read off once: of UTF-16 text (char16_t) or of the bytes of
// code page 932 (char).
template <typename Char>
class LineFields {
public:
    // Reads as many fields as the line has, or only up to `limit`.
    void read(const Char* data, qsizetype size, qsizetype limit = -1) {
        data_ = data;
        size_ = size;
        limit_ = limit;
        spans_.clear();
        StrictFieldReader<Char> reader(data, size);
        FieldSpan field;
        while (static_cast<qsizetype>(spans_.size()) != limit && reader.next(field))
            spans_.push_back(field);
    }

    qsizetype count() const { return static_cast<qsizetype>(spans_.size()); }
    // Whether the line was read as far as its first n fields, or whole.
    bool reachesField(qsizetype n) const { return limit_ < 0 || limit_ >= n; }
    const FieldSpan& span(qsizetype i) const { return spans_[static_cast<std::size_t>(i)]; }

    // The field's text, doubled quotes folded, without surrounding blanks.
    QString text(qsizetype i) const { return untrimmedText(i).trimmed(); }

    // The field's text without "," and then without surrounding blanks: a blank that
    // stood before a comma at the end is a surrounding blank too.
    QString numberText(qsizetype i) const {
        QString text = untrimmedText(i);
        text.remove(u',');
        return text.trimmed();
    }

    // Whether the field holds blanks only, or nothing.
    bool isBlank(qsizetype i) const {
        // A doubled quote stands for a quote, which is no blank: the raw text will do.
        if constexpr (sizeof(Char) == 2) {
            return QStringView(data_ + span(i).begin, span(i).end - span(i).begin)
                .trimmed()
                .isEmpty();
        } else {
            const std::string_view bytes = raw(i);
            return textio::isCodePage932Blank(
                QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }

    // How many of the fields are not blank (counting stops at two), and the first of them.
    FilledFields filled() const {
        FilledFields filled;
        for (qsizetype i = 0; i < count() && filled.count < 2; ++i) {
            if (isBlank(i))
                continue;
            if (filled.count++ == 0)
                filled.first = i;
        }
        return filled;
    }

    // The first field whose text is `caption`, or -1.
    qsizetype find(QStringView caption) const {
        for (qsizetype i = 0; i < count(); ++i)
            if (text(i) == caption)
                return i;
        return -1;
    }

    // The units of a field as they stand in the line: the bytes of code page 932, or
    // UTF-16; doubled quotes still doubled, blanks kept.
    std::basic_string_view<Char> raw(qsizetype i) const {
        return std::basic_string_view<Char>(data_ + span(i).begin,
                                            static_cast<std::size_t>(span(i).end - span(i).begin));
    }

private:
    QString untrimmedText(qsizetype i) const {
        const FieldSpan& f = span(i);
        if constexpr (sizeof(Char) == 2) {
            return strictFieldText(QStringView(data_, size_), f, false);
        } else {
            return codePage932FieldText(raw(i), f.doubledQuotes, units_);
        }
    }

    const Char* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype limit_ = -1;
    std::vector<FieldSpan> spans_;
    mutable std::vector<char16_t> units_;  // room to decode bytes into
};

}  // namespace imports
