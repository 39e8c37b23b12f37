#include "pay_months.h"

namespace holdings {

namespace {

constexpr char32_t kEndOfText = 0xFFFFFFFF;

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\u3000';
}

bool isSeparator(char32_t c) {
    return isBlank(c) || c == U',' || c == U'、' || c == U'・' || c == U'/';
}

// The digit's value, or -1 for another character.
int digitValue(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'０' && c <= U'９')
        return static_cast<int>(c - U'０');
    return -1;
}

// The characters of UTF-16 text, one at a time; a surrogate stands for itself, which is
// no character a month list holds.
class Utf16Characters {
public:
    explicit Utf16Characters(QStringView text) : p_(text.utf16()), end_(p_ + text.size()) {}
    char32_t next() { return p_ < end_ ? *p_++ : kEndOfText; }

private:
    const char16_t* p_;
    const char16_t* end_;
};

// The characters of UTF-8 text; a byte that begins no whole sequence stands for U+FFFD.
class Utf8Characters {
public:
    explicit Utf8Characters(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}
    char32_t next() {
        if (p_ == end_)
            return kEndOfText;
        const unsigned char lead = *p_++;
        if (lead < 0x80)
            return lead;
        const int following = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (following < 0 || end_ - p_ < following)
            return U'\uFFFD';
        char32_t c = lead & (0x3F >> following);
        for (int i = 0; i < following; ++i)
            c = c << 6 | (*p_++ & 0x3F);
        return c;
    }

private:
    const unsigned char* p_;
    const unsigned char* end_;
};

template <typename Characters>
PayMonths readMonths(Characters characters) {
    const PayMonths unreadable{PayMonths::Kind::Unreadable, 0};
    MonthSet months = 0;
    bool onlyBlanks = true;
    // Whether a separator has come since the last month: the next month needs one.
    bool parted = true;
    char32_t c = characters.next();
    while (c != kEndOfText) {
        if (isSeparator(c)) {
            onlyBlanks = onlyBlanks && isBlank(c);
            parted = true;
            c = characters.next();
            continue;
        }
        onlyBlanks = false;
        if (digitValue(c) < 0 || !parted)
            return unreadable;
        int month = 0;
        for (; digitValue(c) >= 0; c = characters.next()) {
            month = month * 10 + digitValue(c);
            if (month > 12)
                return unreadable;
        }
        if (month < 1)
            return unreadable;
        months |= static_cast<MonthSet>(1u << (month - 1));
        if (c == U'月')
            c = characters.next();
        parted = false;
    }
    if (months != 0)
        return {PayMonths::Kind::Months, months};
    return onlyBlanks ? PayMonths{} : unreadable;
}

}  // namespace

PayMonths readPayMonths(QStringView text) {
    return readMonths(Utf16Characters(text));
}

PayMonths readPayMonths(std::string_view utf8) {
    return readMonths(Utf8Characters(utf8));
}

}  // namespace holdings
