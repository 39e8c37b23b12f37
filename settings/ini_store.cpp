/*
 * Parses the bytes of an INI file once, in the constructor, into a vector of sections that each
 * hold a vector of entries, and turns those vectors back into bytes in updateFile. Beside each
 * vector lies a hash from the prepared name or key to the position of its first holder, and
 * lookups go through these hashes. Whatever shifts positions or changes the case rule must
 * therefore rebuild them. Typed readers and writers convert to and from text and go through
 * findValue, readString and writeString. Writes stay in memory until updateFile is called.
 */
#include "ini_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <cerrno>
#include <utility>

#include "regional_format.h"
#include "textio/file_error.h"
#include "textio/file_reading.h"
#include "textio/file_replacement.h"
#include "textio/line_splitting.h"
#include "textio/text_decoding.h"

namespace settings {

namespace {

// Every character up to U+0020 counts: spaces and control characters, but not the
// wider Unicode white space such as the ideographic space of Japanese text.
bool isBlank(QChar c) {
    return c.unicode() <= 0x20;
}

// Returns a view into the caller's characters, so the result lives no longer than the text it came
// from. Text made up of blanks alone ends as an empty view, since slicing at the very end is
// allowed.
QStringView trimmedLeft(QStringView text) {
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    return text.sliced(start);
}

QStringView trimmedRight(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return text.first(end);
}

QStringView trimmed(QStringView text) {
    return trimmedRight(trimmedLeft(text));
}

// Gives -1 for anything but the ASCII digits and letters, so full-width digits are refused;
// callers test for a negative result before they use it.
int hexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

int decimalDigitValue(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9' ? u - u'0' : -1;
}

// A mark of one character. The two-character form "0x" is matched separately in parseInteger,
// because a leading 0 may just as well begin a decimal number.
bool isHexMark(QChar c) {
    return c == u'$' || c == u'x' || c == u'X';
}

// Optional spaces, an optional sign, then decimal digits within the 32-bit range or a
// hexadecimal number of up to 32 bits; nothing may follow.
std::optional<int> parseInteger(QString text) {
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        text = u'$' + text.sliced(2);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && isHexMark(text[i])) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, a lone sign and a lone mark such as "$" all stop here, so the loop below has at
    // least one digit to check.
    if (i == n)
        return std::nullopt;
    const quint64 base = hex ? 16 : 10;
    // The limit depends on sign and base: 2147483648 is refused, but -2147483648 is accepted
    // because its magnitude 0x80000000 fits the negative limit. Hexadecimal takes all 32 bits with
    // either sign.
    const quint64 limit = hex ? 0xFFFF'FFFFu : negative ? 0x8000'0000u : 0x7FFF'FFFFu;
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = hex ? hexDigitValue(text[i]) : decimalDigitValue(text[i]);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + static_cast<quint64>(digit);
        // Checked after every digit, so the magnitude entering the next round is at most
        // 0xFFFFFFFF and the 64-bit product cannot overflow, however long the text is.
        if (magnitude > limit)
            return std::nullopt;
    }
    // Hexadecimal values are bit patterns: 0xFFFFFFFF is -1, and -0x80000000 wraps.
    auto bits = static_cast<quint32>(magnitude);
    // Negating as unsigned keeps the arithmetic defined at the edge: for -2147483648, 0 -
    // 0x80000000 is 0x80000000 again, which converts to the smallest int. Negating that value as
    // an int would overflow.
    if (negative)
        bits = 0u - bits;
    return static_cast<int>(bits);
}

// Never yields IniEncoding::None, so None in a store means that no file was decoded.
IniEncoding iniEncodingOf(textio::TextEncoding encoding) {
    switch (encoding) {
        case textio::TextEncoding::Utf8WithMark:
            return IniEncoding::Utf8;
        case textio::TextEncoding::Utf8WithoutMark:
            return IniEncoding::Utf8WithoutMark;
        case textio::TextEncoding::Utf16LE:
            return IniEncoding::Utf16LE;
        case textio::TextEncoding::Utf16BE:
            return IniEncoding::Utf16BE;
        case textio::TextEncoding::CodePage932:
            break;
    }
    return IniEncoding::CodePage932;
}

// QStringEncoder writes no byte order mark unless told to, so the mark is put in front by hand. It
// must match the byte order of `encoding`.
QByteArray encodeUtf16(const QString& text, QStringConverter::Encoding encoding,
                       QByteArrayView mark) {
    QStringEncoder encoder(encoding);
    return mark.toByteArray() + QByteArray(encoder(text));
}

// Messages name the file the way the user finds it, from the root.
QString fullPath(const QString& path) {
    // A relative path is resolved against the working directory at the time of the call, while
    // path_ itself keeps the text the caller gave.
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

IniStore::IniStore(const QString& path) : path_(path) {
    // The members already have their defaults here, so the file is always read with
    // case-insensitive names; setCaseSensitive can act only on what this reading kept.
    readFile();
}

const QString& IniStore::path() const {
    return path_;
}

IniEncoding IniStore::encoding() const {
    return encoding_;
}

bool IniStore::caseSensitive() const {
    return caseSensitive_;
}

void IniStore::setCaseSensitive(bool value) {
    caseSensitive_ = value;
    // The hash keys were prepared under the old rule and would miss under the new one. With "Key"
    // and "KEY" in one section, the insensitive index holds just the first, the sensitive one
    // holds both.
    indexAll();
}

// The one place where the case rule is applied. Keys put into the hashes and names looked up in
// them must both pass through here, or equal names would not meet.
QString IniStore::prepared(QStringView name) const {
    return caseSensitive_ ? name.toString() : name.toString().toUpper();
}

void IniStore::readFile() {
    if (path_.isEmpty())
        return;
    const QFileInfo info(path_);
    // Leaving here keeps encoding_ at None and the store empty, which is how a settings file that
    // does not exist yet starts out.
    if (!info.exists() || info.isDir())
        return;
    // A named pipe would keep the program waiting for a writer, and a device may never
    // end: neither is a settings file.
    if (!info.isFile())
        throw textio::cannotOpenNotRegularFileError(fullPath(path_));
    textio::TextEncoding detected = textio::TextEncoding::CodePage932;
    // Reading stays outside the try block, so its errors reach the caller unchanged and only
    // decoding errors get the path added.
    const QByteArray bytes = textio::readWholeFile(fullPath(path_));
    QString text;
    try {
        text = textio::decodeText(bytes, &detected);
    } catch (const textio::UserError& error) {
        // The message names no file; the detail tells which one to mend.
        throw textio::UserError(error.message(), fullPath(path_));
    }
    encoding_ = iniEncodingOf(detected);

    // An index rather than a pointer, because appending a section can move the whole vector.
    qsizetype current = -1;  // the section that takes entries; -1 before the first header
    bool ignoring = false;   // under a repeated header
    textio::forEachLine(text, [&](QStringView rawLine) {
        const QStringView line = trimmed(rawLine);
        // Blank lines and comment lines are not stored, so they do not appear in what encodedFile
        // builds.
        if (line.isEmpty() || line.front() == u';')
            return true;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            const QString name = trimmed(line.sliced(1, line.size() - 2)).toString();
            // The first section of a name wins, and entries under a repeat are dropped rather than
            // merged. In "[A]", "x=1", "[a]", "y=2" the second header matches the first, so y is
            // not stored. The next new header ends the skipping.
            ignoring = findSection(name) != nullptr;
            if (!ignoring) {
                appendSection(name);
                current = static_cast<qsizetype>(sections_.size()) - 1;
            }
            return true;
        }
        if (current < 0 || ignoring)
            return true;
        // The first "=" divides the line, so a value may hold more of them: "a = b = c" is stored
        // as "a=b = c" with key length 1 and value "b = c".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            // Without "=" the whole line is the key, and value() must not be called on such an
            // entry, since it slices one past the key.
            appendEntry(sections_[current], Entry{line.toString(), line.size(), false});
        } else {
            const QStringView key = trimmedRight(line.first(equals));
            const QStringView value = trimmedLeft(line.sliced(equals + 1));
            QString entry;
            entry.reserve(key.size() + 1 + value.size());
            entry.append(key).append(u'=').append(value);
            appendEntry(sections_[current], Entry{std::move(entry), key.size(), true});
        }
        return true;
    });
}

void IniStore::appendEntry(Section& section, Entry entry) {
    QString key = prepared(entry.key());
    // The position is taken before the push, so it is the one the new entry is about to get. A
    // later duplicate is still stored and written out, but the hash goes on pointing at the first.
    if (!section.firstEntryOfKey.contains(key))
        section.firstEntryOfKey.insert(std::move(key),
                                       static_cast<qsizetype>(section.entries.size()));
    section.entries.push_back(std::move(entry));
}

// The reference returned holds only until sections_ next grows or shrinks. Callers check with
// findSection first; a second section of the same name would be stored but not found.
IniStore::Section& IniStore::appendSection(const QString& name) {
    const QString key = prepared(name);
    if (!firstSectionOfName_.contains(key))
        firstSectionOfName_.insert(key, static_cast<qsizetype>(sections_.size()));
    sections_.push_back(Section{name, {}, {}});
    return sections_.back();
}

// Built from nothing, because removing one entry shifts the position of every entry after it.
// Going upwards and skipping known keys keeps the first entry in charge.
void IniStore::indexEntries(Section& section) const {
    section.firstEntryOfKey.clear();
    section.firstEntryOfKey.reserve(static_cast<qsizetype>(section.entries.size()));
    for (qsizetype i = 0; i < static_cast<qsizetype>(section.entries.size()); ++i) {
        const QString key = prepared(section.entries[i].key());
        if (!section.firstEntryOfKey.contains(key))
            section.firstEntryOfKey.insert(key, i);
    }
}

void IniStore::indexAll() {
    firstSectionOfName_.clear();
    for (qsizetype i = 0; i < static_cast<qsizetype>(sections_.size()); ++i) {
        const QString key = prepared(sections_[i].name);
        if (!firstSectionOfName_.contains(key))
            firstSectionOfName_.insert(key, i);
        indexEntries(sections_[i]);
    }
}

const IniStore::Section* IniStore::findSection(const QString& name) const {
    const auto it = firstSectionOfName_.constFind(prepared(name));
    return it == firstSectionOfName_.cend() ? nullptr : &sections_[*it];
}

IniStore::Section* IniStore::findSection(const QString& name) {
    // The cast is sound because this overload runs on a store that is not const, so the section
    // behind the pointer is not const either.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniStore::Entry* IniStore::findEntry(const QString& section, const QString& ident) const {
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->firstEntryOfKey.constFind(prepared(ident));
    return it == s->firstEntryOfKey.cend() ? nullptr : &s->entries[*it];
}

// The view points into the entry's own text, so it must be used before that entry is changed or
// removed.
std::optional<QStringView> IniStore::findValue(const QString& section, const QString& ident) const {
    const Entry* entry = findEntry(section, ident);
    if (!entry || !entry->hasValue)
        return std::nullopt;
    return entry->value();
}

QString IniStore::readString(const QString& section, const QString& ident,
                             const QString& def) const {
    const std::optional<QStringView> value = findValue(section, ident);
    return value ? value->toString() : def;
}

void IniStore::writeString(const QString& section, const QString& ident, const QString& value) {
    Section* s = findSection(section);
    if (!s)
        s = &appendSection(section);
    const auto it = s->firstEntryOfKey.constFind(prepared(ident));
    if (it == s->firstEntryOfKey.cend()) {
        // The key length comes from `ident` and not from a search for "=", so it stays right
        // whatever the value contains.
        appendEntry(*s, Entry{ident + u'=' + value, ident.size(), true});
        return;
    }
    Entry& entry = s->entries[*it];
    // key() is a view into entry.text, so the new text is built in full before it replaces the
    // old. The key length stays valid: an entry "flag" without a value has length 4 and becomes
    // "flag=1".
    QString text = entry.key().toString() + u'=' + value;
    entry.text = std::move(text);
    entry.hasValue = true;
}

int IniStore::readInteger(const QString& section, const QString& ident, int def) const {
    // A missing key gives empty text, which parseInteger refuses, so missing, empty and malformed
    // values all end at `def`.
    return parseInteger(readString(section, ident, QString())).value_or(def);
}

void IniStore::writeInteger(const QString& section, const QString& ident, int value) {
    writeString(section, ident, QString::number(value));
}

bool IniStore::readBool(const QString& section, const QString& ident, bool def) const {
    // Any nonzero number counts as true, so "2" and "-1" do; a word such as "true" is no number
    // and gives `def`.
    return readInteger(section, ident, def ? 1 : 0) != 0;
}

void IniStore::writeBool(const QString& section, const QString& ident, bool value) {
    writeString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

namespace {

using Parser = std::optional<double> (RegionalFormat::*)(QStringView) const;

// `parse` picks the RegionalFormat method, which lets the four readers below share one rule for
// missing, empty and unparsable text.
double parsedOr(const QString& text, Parser parse, double def) {
    if (text.isEmpty())
        return def;
    // The user's settings are taken at each call, so a change in them applies at once.
    return (RegionalFormat().*parse)(text).value_or(def);
}

}  // namespace

double IniStore::readFloat(const QString& section, const QString& name, double def) const {
    return parsedOr(readString(section, name, QString()), &RegionalFormat::parseFloat, def);
}

void IniStore::writeFloat(const QString& section, const QString& name, double value) {
    writeString(section, name, RegionalFormat().formatFloat(value));
}

// The text must be a date alone: one that writeDateTime stored with a time of day does not parse
// here and gives `def`.
double IniStore::readDate(const QString& section, const QString& name, double def) const {
    return parsedOr(readString(section, name, QString()), &RegionalFormat::parseDate, def);
}

void IniStore::writeDate(const QString& section, const QString& name, double value) {
    // A day outside the years 1 to 9999 is formatted as empty text, so the key is kept with an
    // empty value and reads back as the default.
    writeString(section, name, RegionalFormat().formatDate(value));
}

double IniStore::readTime(const QString& section, const QString& name, double def) const {
    return parsedOr(readString(section, name, QString()), &RegionalFormat::parseTime, def);
}

void IniStore::writeTime(const QString& section, const QString& name, double value) {
    // The day is not stored: 1.25 is written as 06:00 and readTime gives back 0.25.
    writeString(section, name, RegionalFormat().formatTime(value));
}

double IniStore::readDateTime(const QString& section, const QString& name, double def) const {
    return parsedOr(readString(section, name, QString()), &RegionalFormat::parseDateTime, def);
}

void IniStore::writeDateTime(const QString& section, const QString& name, double value) {
    // Midnight is left out of the text, so 2.0 is stored as the date 1900-01-01 alone, which
    // readDateTime accepts and reads as 2.0 again.
    writeString(section, name, RegionalFormat().formatDateTime(value));
}

int IniStore::readBinaryStream(const QString& section, const QString& name,
                               QIODevice& stream) const {
    const std::optional<QStringView> value = findValue(section, name);
    if (!value || value->isEmpty())
        return 0;
    // An odd last digit is ignored: "4A4B5" gives the two bytes 4A and 4B.
    const qsizetype count = value->size() / 2;
    // Filled with zeros beforehand, so stopping at a bad pair still leaves a full-length result:
    // "41ZZ43" gives 41 00 00 and the count 3.
    QByteArray bytes(count, '\0');
    for (qsizetype i = 0; i < count; ++i) {
        const int high = hexDigitValue((*value)[2 * i]);
        const int low = hexDigitValue((*value)[2 * i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    // Catches a short write as well as the -1 that QIODevice returns on an error.
    if (stream.write(bytes) != count)
        throw textio::writeError(0);
    return static_cast<int>(count);
}

void IniStore::writeBinaryStream(const QString& section, const QString& name, QIODevice& stream) {
    writeString(section, name, QString::fromLatin1(stream.readAll().toHex().toUpper()));
}

bool IniStore::sectionExists(const QString& section) const {
    return findSection(section) != nullptr;
}

bool IniStore::valueExists(const QString& section, const QString& ident) const {
    // Asks for the entry and not for its value, so a line "flag" without "=" exists here although
    // readString gives the default for it.
    return findEntry(section, ident) != nullptr;
}

QStringList IniStore::readSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = findSection(section)) {
        keys.reserve(static_cast<qsizetype>(s->entries.size()));
        // Walks the stored entries instead of the hash, which keeps file order and lists a
        // repeated key each time it occurs.
        for (const Entry& entry : s->entries)
            keys.append(entry.key().toString());
    }
    return keys;
}

QStringList IniStore::readSections() const {
    QStringList names;
    names.reserve(static_cast<qsizetype>(sections_.size()));
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

QStringList IniStore::readSectionValues(const QString& section) const {
    QStringList texts;
    if (const Section* s = findSection(section)) {
        texts.reserve(static_cast<qsizetype>(s->entries.size()));
        for (const Entry& entry : s->entries)
            texts.append(entry.text);
    }
    return texts;
}

void IniStore::eraseSection(const QString& section) {
    const auto it = firstSectionOfName_.constFind(prepared(section));
    if (it == firstSectionOfName_.cend())
        return;
    // Later sections move down by one, so their stored positions are wrong until indexAll has run;
    // no lookup may come between the two calls. The rebuild also brings forward a second section
    // whose name became equal when the case rule changed.
    sections_.erase(sections_.begin() + *it);
    indexAll();
}

void IniStore::deleteKey(const QString& section, const QString& ident) {
    Section* s = findSection(section);
    if (!s)
        return;
    const auto it = s->firstEntryOfKey.constFind(prepared(ident));
    if (it == s->firstEntryOfKey.cend())
        return;
    // With "a=1" and "a=2" in the section, deleting a removes just the first, and the next read
    // gives "2".
    s->entries.erase(s->entries.begin() + *it);
    // A later entry with the same key, hidden until now, becomes the first.
    indexEntries(*s);
}

QByteArray IniStore::encodedFile() const {
    QString text;
    for (const Section& s : sections_) {
        text.append(u'[').append(s.name).append(u"]\r\n");
        for (const Entry& entry : s.entries)
            text.append(entry.text).append(u"\r\n");
        // The empty line closes each section, the last one included. Reading skips empty lines, so
        // they do not pile up over repeated saves.
        text.append(u"\r\n");
    }
    // The marks are added here because `text` holds none. None shares the path of code page 932,
    // so a store that began without a file is written in that encoding.
    switch (encoding_) {
        case IniEncoding::Utf8:
            return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
        case IniEncoding::Utf8WithoutMark:
            return text.toUtf8();
        case IniEncoding::Utf16LE:
            return encodeUtf16(text, QStringConverter::Utf16LE, "\xFF\xFE");
        case IniEncoding::Utf16BE:
            return encodeUtf16(text, QStringConverter::Utf16BE, "\xFE\xFF");
        case IniEncoding::None:
        case IniEncoding::CodePage932:
            break;
    }
    return textio::encodeCodePage932(text);
}

void IniStore::updateFile() const {
    // An empty path names no file; the message says so, as for a missing folder.
    if (path_.isEmpty())
        throw textio::cannotCreateError(path_, ENOENT);
    // The bytes are complete before replaceFile is called, so an exception while they are being
    // built leaves the file on disk untouched.
    const QByteArray bytes = encodedFile();
    textio::replaceFile(
        fullPath(path_), [&bytes](const textio::ByteSink& sink) { sink(bytes); },
        textio::WriteFailure::CannotCreate);
}

}  // namespace settings
