/*
 * Keeps one INI store in step with a base folder and a file name, and puts typed reads and writes
 * on top of it. Assigning either property goes through resolve, which loads a new store for the
 * resulting path. Strings pass through ReadFenced and WriteFenced, which handle the quotes, while
 * numbers, dates and binary data go straight to the store. A change is made in the store first and
 * then handed to AutoUpdateFile, which decides whether the file is written. Lists, fonts and
 * windows are built from these simple calls, one key at a time.
 */
#include "ex_ini_file.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "base_folders.h"
#include "textio/file_error.h"

namespace settings {
namespace {

// The folders come back without a promise about a trailing slash; resolvedPath adds one where it
// is lacking.
QString baseFolder(TBaseDir baseDir) {
    switch (baseDir) {
        case bdWindows:
            return GetWindowsDir();
        case bdApplication:
            return QFileInfo(executablePath()).absolutePath();
        case bdAppData:
            return GetSpecialFolder();
        case bdNone:
            break;
    }
    return {};
}

// Only the separators of the system the files were made for mark a folder part; "/" is
// an ordinary character of a bare name there, so "sub/name.ini" still goes under the
// base folder (where "/" then makes it a subfolder).
bool hasFolderPart(const QString& name) {
    return name.contains(u'\\') || name.contains(u':');
}

QString resolvedPath(TBaseDir baseDir, const QString& name) {
    // bdNone has to leave here: baseFolder gives it an empty text, and the join below would turn
    // "tool.ini" into "/tool.ini", a file in the root folder.
    if (hasFolderPart(name) || baseDir == bdNone)
        return name;
    QString folder = baseFolder(baseDir);
    // A root folder such as "/" or "C:/" already ends with the separator and must not get a second
    // one.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + name;
}

QString fenced(const QString& value, TFence fence) {
    switch (fence) {
        case fcDoubleQuote:
            return u'"' + value + u'"';
        case fcSingleQuote:
            return u'\'' + value + u'\'';
        case fcNone:
            break;
    }
    return value;
}

// The cast to unsigned makes a negative number its 32-bit pattern, so -2 gives 0xFFFFFFFE instead
// of a minus sign. Only the digits are turned to upper case; the "x" of the prefix stays small.
QString hexText(int value) {
    return QStringLiteral("0x") + QStringLiteral("%1")
                                      .arg(static_cast<std::uint32_t>(value), 8, 16, QChar(u'0'))
                                      .toUpper();
}

// 1 to 8 hexadecimal digits of either case and nothing else, as a 32-bit pattern.
bool parseHexDigits(const QString& digits, int* value) {
    // Eight digits fill the 32 bits exactly; a ninth would push the first one out of the result.
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    std::uint32_t result = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        std::uint32_t digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return false;
        // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 16 + 15 = 31.
        result = result << 4 | digit;
    }
    *value = static_cast<int>(result);
    return true;
}

QString key(const QString& item, const char* suffix) {
    return item + QLatin1String(suffix);
}

}  // namespace

// FFileName is still empty here, so this resolves to the executable's folder with a closing "/"
// and no file name. Loaded or setFileName later supplies the name.
TExIniFile::TExIniFile() : FIniFile(QString()) {
    setBaseDir(bdApplication);
}

// A name that was assigned is kept, and a second call does nothing, since the first one has left a
// name behind.
void TExIniFile::Loaded() {
    if (!FFileName.isEmpty())
        return;
    // completeBaseName drops only the last extension, as replacing the extension does.
    setFileName(QFileInfo(executablePath()).completeBaseName() + QStringLiteral(".ini"));
}

// The one place where the store is replaced. Fence and AutoUpdate belong to the component and
// survive it; CaseSensitive belongs to the store, so it must be set again afterwards.
void TExIniFile::resolve(TBaseDir baseDir, const QString& fileName) {
    // The new store is built before anything changes, so a failure leaves the component
    // with its old, still usable store and the properties that describe it.
    IniStore fresh(resolvedPath(baseDir, fileName));
    FIniFile = std::move(fresh);
    FBaseDir = baseDir;
    // setBaseDir passes FFileName itself, so this can be a self-assignment, which QString allows.
    FFileName = fileName;
}

// An unchanged value is not filtered out: assigning the current folder again rereads the file.
// With a name already set, the file in the new folder is read at once, so changing both properties
// loads twice.
void TExIniFile::setBaseDir(TBaseDir value) {
    resolve(value, FFileName);
}

void TExIniFile::setFileName(const QString& value) {
    resolve(FBaseDir, value);
}

// The default is fenced and then stripped like a stored value, so that ReadString gives it back as
// it came. Under fcDoubleQuote a default of "a", quotes included, becomes ""a"" and loses only the
// outer pair; unfenced, it would lose its own quotes.
QString TExIniFile::ReadFenced(const QString& Section, const QString& Ident, const QString& Default,
                               TFence Fence) const {
    QString s = FIniFile.readString(Section, Ident, fenced(Default, Fence));
    // A single quote character is both first and last, yet it is no pair; the length check keeps
    // it as the value, and also keeps front and back away from an empty string.
    if (s.size() >= 2) {
        const QChar first = s.front();
        const bool quoted = first == s.back() && ((first == u'"' && FFence == fcDoubleQuote) ||
                                                  (first == u'\'' && FFence == fcSingleQuote));
        if (quoted)
            s = s.mid(1, s.size() - 2);
    }
    return s;
}

void TExIniFile::WriteFenced(const QString& Section, const QString& Ident, const QString& Value,
                             TFence Fence) {
    FIniFile.writeString(Section, Ident, fenced(Value, Fence));
    AutoUpdateFile();
}

// Callers change the store before calling this, as the file is written from what the store then
// holds. An exception from the write passes through to the caller, and a composite write stops at
// that key with the later ones unset.
void TExIniFile::AutoUpdateFile() {
    if (FAutoUpdate)
        FIniFile.updateFile();
}

QString TExIniFile::ReadString(const QString& Section, const QString& Ident,
                               const QString& Default) const {
    return ReadFenced(Section, Ident, Default, FFence);
}

void TExIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    WriteFenced(Section, Ident, Value, FFence);
}

// Goes past ReadFenced, as WriteInteger goes past WriteFenced: numbers are stored without quotes
// whatever Fence says.
int TExIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
    return FIniFile.readInteger(Section, Ident, Default);
}

void TExIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
    FIniFile.writeInteger(Section, Ident, Value);
    AutoUpdateFile();
}

bool TExIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    return FIniFile.readBool(Section, Ident, Default);
}

void TExIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    FIniFile.writeBool(Section, Ident, Value);
    AutoUpdateFile();
}

int TExIniFile::ReadBinaryStream(const QString& Section, const QString& Name,
                                 QIODevice& Value) const {
    return FIniFile.readBinaryStream(Section, Name, Value);
}

void TExIniFile::WriteBinaryStream(const QString& Section, const QString& Name, QIODevice& Value) {
    FIniFile.writeBinaryStream(Section, Name, Value);
    AutoUpdateFile();
}

double TExIniFile::ReadDate(const QString& Section, const QString& Name, double Default) const {
    return FIniFile.readDate(Section, Name, Default);
}

double TExIniFile::ReadDateTime(const QString& Section, const QString& Name, double Default) const {
    return FIniFile.readDateTime(Section, Name, Default);
}

double TExIniFile::ReadFloat(const QString& Section, const QString& Name, double Default) const {
    return FIniFile.readFloat(Section, Name, Default);
}

double TExIniFile::ReadTime(const QString& Section, const QString& Name, double Default) const {
    return FIniFile.readTime(Section, Name, Default);
}

void TExIniFile::WriteDate(const QString& Section, const QString& Name, double Value) {
    FIniFile.writeDate(Section, Name, Value);
    AutoUpdateFile();
}

void TExIniFile::WriteDateTime(const QString& Section, const QString& Name, double Value) {
    FIniFile.writeDateTime(Section, Name, Value);
    AutoUpdateFile();
}

void TExIniFile::WriteFloat(const QString& Section, const QString& Name, double Value) {
    FIniFile.writeFloat(Section, Name, Value);
    AutoUpdateFile();
}

void TExIniFile::WriteTime(const QString& Section, const QString& Name, double Value) {
    FIniFile.writeTime(Section, Name, Value);
    AutoUpdateFile();
}

int TExIniFile::ReadHex(const QString& Section, const QString& Item, int Default) const {
    // The default goes in as text in the stored form, so both take the same way: "0x000000FF"
    // loses its first two characters and "000000FF" is parsed to 255. A value of two characters or
    // fewer leaves no digits and ends in the error below.
    const QString digits = ReadFenced(Section, Item, hexText(Default), fcNone).mid(2, 8);
    int value = 0;
    if (!parseHexDigits(digits, &value))
        throw textio::UserError(QStringLiteral("'$%1' は整数ではありません").arg(digits));
    return value;
}

void TExIniFile::WriteHex(const QString& Section, const QString& Item, int Value) {
    WriteFenced(Section, Item, hexText(Value), fcNone);
}

// With AutoUpdate on, a list of three items writes the file four times, once for the count and
// once for each item. Switching AutoUpdate off around the call and then calling UpdateFile makes
// it one write.
void TExIniFile::WriteList(const QString& Section, const QString& Item, const QStringList& Value) {
    WriteInteger(Section, key(Item, ".Count"), static_cast<int>(Value.size()));
    for (qsizetype i = 0; i < Value.size(); ++i)
        WriteFenced(Section, Item + u'.' + QString::number(i), Value[i], fcNone);
}

void TExIniFile::ReadList(const QString& Section, const QString& Item, QStringList& List) const {
    // A hand-edited count must not make the program build millions of items.
    const int count = std::min(
        ReadInteger(Section, key(Item, ".Count"), static_cast<int>(List.size())), kMaxListCount);
    // Collected apart from List, because List still supplies the defaults while the loop runs.
    // With List holding a and b, a stored count of 3 and only ".0" stored as x, the result is x, b
    // and an empty text. A negative count skips the loop and empties List.
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(ReadFenced(Section, Item + u'.' + QString::number(i),
                                i < List.size() ? List[i] : QString(), fcNone));
    List = std::move(items);
}

void TExIniFile::WriteFont(const QString& Section, const QString& Item, const TIniFont& Value) {
    WriteFenced(Section, key(Item, ".Name"), Value.name, fcNone);
    WriteInteger(Section, key(Item, ".Size"), Value.size);
    WriteInteger(Section, key(Item, ".Style"), Value.style);
    WriteColor(Section, key(Item, ".Color"), Value.color);
}

void TExIniFile::ReadFont(const QString& Section, const QString& Item, TIniFont& Font) const {
    // ReadColor can throw, so the values are gathered here and Font is touched only after the last
    // read.
    TIniFont read;
    read.name = ReadFenced(Section, key(Item, ".Name"), Font.name, fcNone);
    read.size = ReadInteger(Section, key(Item, ".Size"), Font.size);
    // The cast keeps the low 8 bits: a stored 257 becomes 1, which is kFontBold alone.
    read.style = static_cast<std::uint8_t>(ReadInteger(Section, key(Item, ".Style"), Font.style));
    read.color = ReadColor(Section, key(Item, ".Color"), Font.color);
    Font = read;
}

void TExIniFile::WriteFormPos(const QString& Section, const QString& Item,
                              const SettingsWindow& Value) {
    const WindowBounds bounds = Value.outerBounds();
    WriteInteger(Section, key(Item, ".X"), bounds.left);
    WriteInteger(Section, key(Item, ".Y"), bounds.top);
}

void TExIniFile::ReadFormPos(const QString& Section, const QString& Item,
                             SettingsWindow& Form) const {
    // The left edge is applied before the top is read, so the default for the top comes from the
    // window as it stands after that move.
    Form.setOuterLeft(ReadInteger(Section, key(Item, ".X"), Form.outerBounds().left));
    Form.setOuterTop(ReadInteger(Section, key(Item, ".Y"), Form.outerBounds().top));
}

void TExIniFile::WriteFormSize(const QString& Section, const QString& Item,
                               const SettingsWindow& Value) {
    const WindowBounds bounds = Value.outerBounds();
    WriteInteger(Section, key(Item, ".XSize"), bounds.width);
    WriteInteger(Section, key(Item, ".YSize"), bounds.height);
}

void TExIniFile::ReadFormSize(const QString& Section, const QString& Item,
                              SettingsWindow& Form) const {
    // As with the position, the default height is taken after the new width has been applied, and
    // so reflects any change the window made in response.
    Form.setOuterWidth(ReadInteger(Section, key(Item, ".XSize"), Form.outerBounds().width));
    Form.setOuterHeight(ReadInteger(Section, key(Item, ".YSize"), Form.outerBounds().height));
}

// The normal rectangle is stored by its edges: a window at left 100 and 300 wide puts 400 under
// ".XSize". ReadForm takes the same keys as edges again, so the two must be changed together.
void TExIniFile::WriteForm(const QString& Section, const QString& Item,
                           const SettingsWindow& Form) {
    const WindowPlacement p = Form.placement();
    WriteInteger(Section, key(Item, ".Flags"), p.flags);
    WriteInteger(Section, key(Item, ".Show"), p.showCmd);
    WriteInteger(Section, key(Item, ".MaxX"), p.maxX);
    WriteInteger(Section, key(Item, ".MaxY"), p.maxY);
    WriteInteger(Section, key(Item, ".X"), p.normalLeft);
    WriteInteger(Section, key(Item, ".Y"), p.normalTop);
    WriteInteger(Section, key(Item, ".XSize"), p.normalRight);
    WriteInteger(Section, key(Item, ".YSize"), p.normalBottom);
}

void TExIniFile::ReadForm(const QString& Section, const QString& Item, SettingsWindow& Form) const {
    // Starting from the current placement supplies the defaults and carries along the fields that
    // have no key. The window sees nothing until setPlacement applies all of them in one call.
    WindowPlacement p = Form.placement();
    p.flags = ReadInteger(Section, key(Item, ".Flags"), p.flags);
    p.showCmd = ReadInteger(Section, key(Item, ".Show"), p.showCmd);
    p.maxX = ReadInteger(Section, key(Item, ".MaxX"), p.maxX);
    p.maxY = ReadInteger(Section, key(Item, ".MaxY"), p.maxY);
    p.normalLeft = ReadInteger(Section, key(Item, ".X"), p.normalLeft);
    p.normalTop = ReadInteger(Section, key(Item, ".Y"), p.normalTop);
    p.normalRight = ReadInteger(Section, key(Item, ".XSize"), p.normalRight);
    p.normalBottom = ReadInteger(Section, key(Item, ".YSize"), p.normalBottom);
    Form.setPlacement(p);
}

bool TExIniFile::SectionExists(const QString& Section) const {
    return FIniFile.sectionExists(Section);
}

bool TExIniFile::ValueExists(const QString& Section, const QString& Ident) const {
    return FIniFile.valueExists(Section, Ident);
}

void TExIniFile::ReadSection(const QString& Section, QStringList& Strings) const {
    Strings = FIniFile.readSection(Section);
}

void TExIniFile::ReadSections(QStringList& Strings) const {
    Strings = FIniFile.readSections();
}

void TExIniFile::ReadSectionValues(const QString& Section, QStringList& Strings) const {
    Strings = FIniFile.readSectionValues(Section);
}

// The update follows even when the section was missing and nothing was removed; DeleteKey does the
// same.
void TExIniFile::EraseSection(const QString& Section) {
    FIniFile.eraseSection(Section);
    AutoUpdateFile();
}

void TExIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    FIniFile.deleteKey(Section, Ident);
    AutoUpdateFile();
}

// Needed after changes made with AutoUpdate off, since neither switching it on again nor
// destroying the object writes them.
void TExIniFile::UpdateFile() {
    FIniFile.updateFile();
}

}  // namespace settings
