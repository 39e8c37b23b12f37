#pragma once

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The INI store: one INI text file held whole in memory. It reads the file when it is
// created, answers every read from memory, applies every change in memory, and writes
// the whole file back when asked.
namespace settings {

// The encoding remembered from reading, used again for writing.
enum class IniEncoding {
    None,             // no file was read: written as code page 932 without a mark
    Utf8,             // EF BB BF, kept when written
    Utf8WithoutMark,  // no mark, and UTF-8 (textio::isUnmarkedUtf8): written without one
    Utf16LE,          // FF FE
    Utf16BE,          // FE FF
    CodePage932,      // no mark otherwise: the Japanese ANSI code page both ways
};

class IniStore {
public:
    // Reads the file at `path` when one exists (an empty path, a missing file or a
    // folder gives an empty store), decoded as textio::decodeText decodes it. Throws
    // textio::UserError cannotOpenError(path, errno) when the file exists but cannot be
    // read, cannotOpenNotRegularFileError(path) when the path names something other than a file
    // or a folder (a named pipe, a device; nothing is opened then), both naming the path
    // made absolute, and textio::UserError
    // malformedUtf8Message(), with the absolute path as its detail, when a file with the
    // UTF-8 mark holds a malformed sequence.
    explicit IniStore(const QString& path);

    const QString& path() const;
    IniEncoding encoding() const;

    // Case-insensitive (locale-aware upper case) by default. Changing the rule
    // re-indexes every section and entry, the first entry winning.
    bool caseSensitive() const;
    void setCaseSensitive(bool value);

    // The value of the first entry with that key: the text after its first "="; the
    // default when the section or key is missing or the entry has no value.
    QString readString(const QString& section, const QString& ident, const QString& def) const;
    // Replaces the value of the first entry with that key (the key keeps its stored
    // letter case), or appends Ident=Value to the section, appending a missing section.
    void writeString(const QString& section, const QString& ident, const QString& value);

    // Decimal or hexadecimal ("$", "x", "X", "0x", "0X"; 32-bit pattern) with an optional
    // sign; the default for a missing, empty or malformed value. Never throws.
    int readInteger(const QString& section, const QString& ident, int def) const;
    void writeInteger(const QString& section, const QString& ident, int value);
    // True when the integer read (default 1 or 0) is not 0. Written as "1" or "0".
    bool readBool(const QString& section, const QString& ident, bool def) const;
    void writeBool(const QString& section, const QString& ident, bool value);

    // Numbers and dates in the user's regional format. Dates and times are day counts
    // since 1899-12-30 with the time of day as the fraction. The default for a missing,
    // empty or unparsable value.
    double readFloat(const QString& section, const QString& name, double def) const;
    void writeFloat(const QString& section, const QString& name, double value);
    double readDate(const QString& section, const QString& name, double def) const;
    void writeDate(const QString& section, const QString& name, double value);
    double readTime(const QString& section, const QString& name, double def) const;
    void writeTime(const QString& section, const QString& name, double value);
    double readDateTime(const QString& section, const QString& name, double def) const;
    void writeDateTime(const QString& section, const QString& name, double value);

    // Decodes the value's hexadecimal pairs into `stream` at its current position and
    // returns the number of bytes (length / 2; a pair that is no hexadecimal ends the
    // decoding and the remaining bytes are 0). An empty or missing value returns 0 and
    // leaves the stream alone. Throws textio::UserError writeError(0) when the stream
    // does not take all the bytes.
    int readBinaryStream(const QString& section, const QString& name, QIODevice& stream) const;
    // Writes the bytes from the stream's position to its end as upper-case hexadecimal.
    void writeBinaryStream(const QString& section, const QString& name, QIODevice& stream);

    bool sectionExists(const QString& section) const;
    // True when the section holds an entry with that key, one without a value included.
    bool valueExists(const QString& section, const QString& ident) const;
    // The keys of the section's entries in order (the whole text of an entry without
    // a value); empty for a missing section.
    QStringList readSection(const QString& section) const;
    QStringList readSections() const;
    // The texts of the section's entries as stored.
    QStringList readSectionValues(const QString& section) const;
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& ident);

    // Writes the whole file: for each section "[name]", its entries, an empty line;
    // CR LF after every line; in the remembered encoding with its mark, if it had one
    // (code page 932 without a mark when none was remembered). The file is replaced only
    // once it is whole, so a failure leaves the old file intact; in a folder that takes no
    // new file the user's own file is written in place (textio::replaceFile), where a full
    // disk still leaves it intact. Throws textio::UserError cannotCreateError(path, errno)
    // when it cannot be written (the message names the path made absolute); memory keeps
    // the values.
    void updateFile() const;

private:
    // One line of a section: "key=value", or a text without "=" read from the file.
    struct Entry {
        QString text;
        qsizetype keyLength = 0;  // the whole text when there is no value
        bool hasValue = false;

        QStringView key() const { return QStringView(text).first(keyLength); }
        QStringView value() const { return QStringView(text).sliced(keyLength + 1); }
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, qsizetype> firstEntryOfKey;  // by prepared key
    };

    QString prepared(QStringView name) const;
    void readFile();
    void appendEntry(Section& section, Entry entry);
    Section& appendSection(const QString& name);
    void indexEntries(Section& section) const;
    void indexAll();
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    const Entry* findEntry(const QString& section, const QString& ident) const;
    // The value, or nothing for a missing key and for an entry without a value.
    std::optional<QStringView> findValue(const QString& section, const QString& ident) const;
    QByteArray encodedFile() const;

    QString path_;
    IniEncoding encoding_ = IniEncoding::None;
    bool caseSensitive_ = false;
    std::vector<Section> sections_;
    QHash<QString, qsizetype> firstSectionOfName_;  // by prepared name
};

}  // namespace settings
