#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "settings/ini_store.h"
#include "settings/window_geometry.h"

// The settings file component: keyed values in an INI file, with the file's folder
// resolved from a base-folder setting, optional quoting of string values, writing the
// whole file after every change, and typed helpers (hexadecimal numbers and colours,
// string lists, fonts, window position, size and placement).
namespace settings {

// Where a bare file name is placed (see TExIniFile::setFileName).
enum TBaseDir : std::uint8_t {
    bdWindows,      // the system-wide configuration folder, "/etc"
    bdApplication,  // the folder of the running executable
    bdAppData,      // the user's configuration folder (XDG_CONFIG_HOME, ~/.config)
    bdNone,         // no folder: the name unchanged, relative to the working folder
};

// Quoting of string values.
enum TFence : std::uint8_t {
    fcNone,
    fcDoubleQuote,
    fcSingleQuote,
};

// Font style bits as stored under Item + ".Style".
inline constexpr std::uint8_t kFontBold = 1;
inline constexpr std::uint8_t kFontItalic = 2;
inline constexpr std::uint8_t kFontUnderline = 4;
inline constexpr std::uint8_t kFontStrikeOut = 8;

// A font as the settings file keeps it; no widget font is needed to store one.
struct TIniFont {
    QString name;
    int size = 0;            // points
    std::uint8_t style = 0;  // kFontBold | kFontItalic | ...
    std::int32_t color = 0;  // 0x00BBGGRR or any other 32-bit colour value
    friend bool operator==(const TIniFont&, const TIniFont&) = default;
};

// The folder that stands in for the Windows folder under bdWindows: the place where
// system-wide configuration files live.
inline constexpr char kWindowsDirStandIn[] = "/etc";

class TExIniFile {
public:
    // BaseDir bdApplication, empty FileName (an empty store for the executable's folder),
    // Fence fcNone, CaseSensitive false, AutoUpdate true.
    TExIniFile();
    // Releases the store without writing it: changes not yet written are lost.
    ~TExIniFile() = default;
    TExIniFile(const TExIniFile&) = delete;
    TExIniFile& operator=(const TExIniFile&) = delete;

    // To call once the properties are assigned: an empty FileName becomes the running
    // executable's file name with its extension replaced by ".ini" (tool.exe gives
    // tool.ini, kabuledger gives kabuledger.ini), which reads that file. Throws as
    // setFileName.
    void Loaded();

    // Assigning FileName or BaseDir resolves the path again and replaces the store by a
    // new one that has read that file (if it exists) and is case-insensitive; changes
    // the old store had not written are lost. A name containing "\" or ":" anywhere is
    // used unchanged (a relative one is relative to the working folder); any other name
    // ("/" does not count as a folder part) is placed in the BaseDir folder, joined
    // with "/"; under bdNone it is used unchanged. An empty name gives the folder itself
    // (an empty store). Throws as IniStore's constructor when the file exists but cannot
    // be read or decoded, and an error when bdAppData finds no folder; then
    // nothing changes: the old store, FileName and BaseDir stay.
    TBaseDir BaseDir() const { return FBaseDir; }
    void setBaseDir(TBaseDir value);
    const QString& FileName() const { return FFileName; }
    void setFileName(const QString& value);
    // The resolved path that the store reads and writes.
    const QString& path() const { return FIniFile.path(); }

    // How string values are quoted; decides on reading which quotes are removed.
    TFence Fence() const { return FFence; }
    void setFence(TFence value) { FFence = value; }
    // The store's case rule for section and key names; a new store starts with false.
    bool CaseSensitive() const { return FIniFile.caseSensitive(); }
    void setCaseSensitive(bool value) { FIniFile.setCaseSensitive(value); }
    // Whether every change writes the whole file at once.
    bool AutoUpdate() const { return FAutoUpdate; }
    void setAutoUpdate(bool value) { FAutoUpdate = value; }

    // Every write below changes memory first and then, with AutoUpdate, writes the whole
    // file; the composite writes (lists, fonts, windows) do so after each key. A file
    // that cannot be written throws textio::UserError cannotCreateError(path, errno)
    // from that write; the value stays in memory for the next successful write.

    // The stored value; Default when missing. A value that starts and ends with the
    // quote that Fence names (at least two characters) comes back without them.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    QString ReadStr(const QString& Section, const QString& Ident, const QString& Default) const {
        return ReadString(Section, Ident, Default);
    }
    // Stores Value between the quotes that Fence names (quotes inside are kept as they
    // are), so that blanks around it survive the next reading of the file.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteStr(const QString& Section, const QString& Ident, const QString& Value) {
        WriteString(Section, Ident, Value);
    }

    // Decimal or hexadecimal ("0x1F", "$1F"); Default for a missing, empty or malformed
    // value. Never throws.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    int ReadInt(const QString& Section, const QString& Ident, int Default) const {
        return ReadInteger(Section, Ident, Default);
    }
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteInt(const QString& Section, const QString& Ident, int Value) {
        WriteInteger(Section, Ident, Value);
    }
    // True when the integer read (default 1 or 0) is not 0; written as "1" or "0".
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    void WriteBool(const QString& Section, const QString& Ident, bool Value);

    // Decodes the stored hexadecimal bytes into Value at its position; returns their
    // number, 0 (Value untouched) for a missing or empty value.
    int ReadBinaryStream(const QString& Section, const QString& Name, QIODevice& Value) const;
    // Stores the bytes from Value's position to its end as hexadecimal text.
    void WriteBinaryStream(const QString& Section, const QString& Name, QIODevice& Value);

    // Numbers and dates in the user's regional format; dates and times are day counts
    // since 1899-12-30 with the time of day as the fraction. Default for a missing,
    // empty or unparsable value.
    double ReadDate(const QString& Section, const QString& Name, double Default) const;
    double ReadDateTime(const QString& Section, const QString& Name, double Default) const;
    double ReadFloat(const QString& Section, const QString& Name, double Default) const;
    double ReadTime(const QString& Section, const QString& Name, double Default) const;
    void WriteDate(const QString& Section, const QString& Name, double Value);
    void WriteDateTime(const QString& Section, const QString& Name, double Value);
    void WriteFloat(const QString& Section, const QString& Name, double Value);
    void WriteTime(const QString& Section, const QString& Name, double Value);

    // Reads characters 3 to 10 of the stored value (the first two are skipped whatever
    // they are; a missing value reads as Default) as 1 to 8 hexadecimal digits of either
    // case, taken as a 32-bit pattern. Throws textio::UserError "'$<those characters>'
    // は整数ではありません" when they are anything else, e.g. "'$' ..." for "12".
    int ReadHex(const QString& Section, const QString& Item, int Default) const;
    // Stores "0x" and 8 upper-case hexadecimal digits: 255 gives 0x000000FF, -1 gives
    // 0xFFFFFFFF.
    void WriteHex(const QString& Section, const QString& Item, int Value);
    int ReadColor(const QString& Section, const QString& Item, std::int32_t Default) const {
        return ReadHex(Section, Item, Default);
    }
    void WriteColor(const QString& Section, const QString& Item, std::int32_t Value) {
        WriteHex(Section, Item, Value);
    }

    // Keys Item + ".Count", then Item + ".0", ".1", ... with each item's text unquoted.
    // A shorter list leaves the higher keys of a longer one in the file.
    void WriteList(const QString& Section, const QString& Item, const QStringList& Value);
    // Replaces List by Item + ".Count" items (default: List's count; at most
    // kMaxListCount; none for a count of 0 or less), each defaulting to List's item at
    // that index or, beyond it, to the empty text.
    void ReadList(const QString& Section, const QString& Item, QStringList& List) const;
    static constexpr int kMaxListCount = 100000;

    // Keys Item + ".Name" (unquoted), ".Size", ".Style", ".Color" (hexadecimal).
    void WriteFont(const QString& Section, const QString& Item, const TIniFont& Value);
    // Reads the four keys, each defaulting to Font's current value (the style from the
    // low 8 bits), and then assigns Font as a whole. Throws the ReadHex error for a
    // malformed ".Color" and then leaves Font unchanged.
    void ReadFont(const QString& Section, const QString& Item, TIniFont& Font) const;

    // Keys Item + ".X" and ".Y": the window's outer left and top.
    void WriteFormPos(const QString& Section, const QString& Item, const SettingsWindow& Value);
    // Sets the left from Item + ".X", then the top from Item + ".Y", each defaulting to
    // the current value; values are applied unchecked.
    void ReadFormPos(const QString& Section, const QString& Item, SettingsWindow& Form) const;
    // Keys Item + ".XSize" and ".YSize": the window's outer width and height.
    void WriteFormSize(const QString& Section, const QString& Item, const SettingsWindow& Value);
    // Sets the width, then the height, as ReadFormPos does.
    void ReadFormSize(const QString& Section, const QString& Item, SettingsWindow& Form) const;
    // Keys Item + ".Flags", ".Show", ".MaxX", ".MaxY", ".X", ".Y", ".XSize", ".YSize": the
    // placement's flags, show command, maximized position and the normal rectangle's
    // left, top, RIGHT and BOTTOM edges (an Item also used with WriteFormSize shares
    // ".XSize" and ".YSize", there holding width and height).
    void WriteForm(const QString& Section, const QString& Item, const SettingsWindow& Form);
    // Replaces those eight fields of the current placement by the stored values (each
    // defaulting to the current field), keeps the minimized position, and applies it.
    void ReadForm(const QString& Section, const QString& Item, SettingsWindow& Form) const;

    bool SectionExists(const QString& Section) const;
    // True also for an entry without a value.
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // Strings becomes the keys of the section's entries in order (the whole text of an
    // entry without a value); empty for a missing section.
    void ReadSection(const QString& Section, QStringList& Strings) const;
    // Strings becomes every section name in order.
    void ReadSections(QStringList& Strings) const;
    // Strings becomes the texts of the section's entries as stored.
    void ReadSectionValues(const QString& Section, QStringList& Strings) const;
    // Removes the section with its entries; nothing if it is missing.
    void EraseSection(const QString& Section);
    // Removes the first entry with that key; nothing if it is missing.
    void DeleteKey(const QString& Section, const QString& Ident);
    // Writes the whole file now, whatever AutoUpdate says. Throws cannotCreateError.
    void UpdateFile();

private:
    QString ReadFenced(const QString& Section, const QString& Ident, const QString& Default,
                       TFence Fence) const;
    void WriteFenced(const QString& Section, const QString& Ident, const QString& Value,
                     TFence Fence);
    void AutoUpdateFile();
    void resolve(TBaseDir baseDir, const QString& fileName);

    IniStore FIniFile;
    TBaseDir FBaseDir = bdApplication;
    QString FFileName;
    TFence FFence = fcNone;
    bool FAutoUpdate = true;
};

}  // namespace settings
