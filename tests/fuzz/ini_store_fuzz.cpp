// The INI store on any file: what it read, written back and read again, gives the same
// sections, keys and values.
#include <QSet>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <functional>

#include "fuzz_support.h"
#include "settings/ini_store.h"
#include "textio/file_error.h"
#include "textio/file_reading.h"
#include "textio/text_decoding.h"

namespace {

using settings::IniEncoding;

bool writesCodePage932(IniEncoding encoding) {
    return encoding == IniEncoding::CodePage932 || encoding == IniEncoding::None;
}

// What a text becomes once written in the file's encoding and read again in it: code
// page 932 writes "?" for what it cannot hold, the other encodings keep every character.
std::function<QString(const QString&)> throughEncoding(IniEncoding written) {
    if (!writesCodePage932(written))
        return [](const QString& text) { return text; };
    return [](const QString& text) {
        return textio::decodeCodePage932(textio::encodeCodePage932(text));
    };
}

// The store of `bytes` read as code page 932, whatever they look like: the same text
// marked as UTF-16, which is read as it stands.
settings::IniStore readAsCodePage932(const QByteArray& bytes) {
    static const QString path = fuzz::scratchPath(QStringLiteral("Kabuledger-932.ini"));
    const QString text = textio::decodeCodePage932(bytes);
    QStringEncoder toUtf16(QStringConverter::Utf16LE);
    fuzz::writeScratchFile(path, QByteArray("\xFF\xFE") + QByteArray(toUtf16(text)));
    return settings::IniStore(path);
}

// Every section's name, keys and stored entries, in order, each through `convert`. Two
// names that `convert` makes one (say two characters that code page 932 lacks, both
// written as "?") are one header repeated once written, and a read keeps the first.
QStringList contentOf(const settings::IniStore& store,
                      const std::function<QString(const QString&)>& convert) {
    QStringList content;
    QSet<QString> names;
    for (const QString& section : store.readSections()) {
        const QString name = convert(section);
        const QString prepared = name.toUpper();  // as the store compares names
        if (names.contains(prepared))
            continue;
        names.insert(prepared);
        content << QStringLiteral("[section]") << name;
        for (const QString& key : store.readSection(section))
            content << QStringLiteral("key") << convert(key);
        for (const QString& entry : store.readSectionValues(section))
            content << QStringLiteral("entry") << convert(entry);
    }
    return content;
}

// The first entry of a section is the first of its key: its value is what a read gives.
void checkFirstEntries(const settings::IniStore& store) {
    const QString missing = QStringLiteral("\u0001missing");
    for (const QString& section : store.readSections()) {
        fuzz::require(store.sectionExists(section), "a listed section exists");
        const QStringList entries = store.readSectionValues(section);
        if (entries.isEmpty())
            continue;
        const QString key = store.readSection(section).first();
        fuzz::require(store.valueExists(section, key), "a listed key exists");
        const qsizetype equals = entries.first().indexOf(u'=');
        const QString expected = equals < 0 ? missing : entries.first().sliced(equals + 1);
        fuzz::require(store.readString(section, key, missing) == expected,
                      "a read gives the first entry's value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = fuzz::scratchPath(QStringLiteral("Kabuledger.ini"));
    fuzz::writeScratchFile(path, fuzz::bytesOf(data, size));
    std::optional<settings::IniStore> read;
    try {
        read.emplace(path);
    } catch (const textio::UserError& error) {
        fuzz::require(error.message() == textio::malformedUtf8Message(),
                      "only malformed UTF-8 fails the read");
        return 0;
    }
    checkFirstEntries(*read);
    read->updateFile();
    const settings::IniStore reread(path);
    // Without a mark, the text written decides how it is read again. What was read in
    // code page 932 may, once its comments and the bytes that the code page does not
    // define are gone, be written as valid UTF-8 beyond ASCII, which is then read as
    // UTF-8 (Japanese text in code page 932 practically never is); what was read as UTF-8
    // may keep ASCII alone, which reads the same in code page 932.
    const bool readBackAsUtf8 =
        writesCodePage932(read->encoding()) && reread.encoding() == IniEncoding::Utf8WithoutMark;
    const QByteArray written = textio::readWholeFile(path);
    const bool readBackAsAscii =
        read->encoding() == IniEncoding::Utf8WithoutMark &&
        reread.encoding() == IniEncoding::CodePage932 &&
        std::all_of(written.begin(), written.end(), [](char b) { return uchar(b) < 0x80; });
    fuzz::require(reread.encoding() == read->encoding() || readBackAsUtf8 || readBackAsAscii,
                  "the encoding is kept");
    // Read as UTF-8, a double-byte character may end in "]" or "=" no longer, and the
    // lines fall apart differently: what was written still has to be the same file in the
    // code page it was written in.
    const std::function<QString(const QString&)> unchanged = [](const QString& t) { return t; };
    const QStringList readBack = readBackAsUtf8 ? contentOf(readAsCodePage932(written), unchanged)
                                                : contentOf(reread, unchanged);
    fuzz::require(readBack == contentOf(*read, throughEncoding(read->encoding())),
                  "sections, keys and values come back");
    return 0;
}
