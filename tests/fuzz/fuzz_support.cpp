/*
 * Turns a failed check, including a scratch file that cannot be written, into a trap that ends the
 * process, and reshapes raw input bytes into text.
 */
#include "fuzz_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

void require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", what);
    __builtin_trap();
}

QString scratchPath(const QString& name) {
    // Made on the first call and kept for later ones, so the same name gives the same path.
    static QTemporaryDir folder;
    require(folder.isValid(), "a scratch folder can be made");
    return folder.filePath(name);
}

void writeScratchFile(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file opens");
    // A short count and -1 both fail here; the destructor then closes the file, which flushes the
    // bytes before a caller reads the path.
    require(file.write(bytes.data(), bytes.size()) == bytes.size(), "scratch file written");
}

QByteArrayView bytesOf(const uint8_t* data, size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString textOf(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return {};
    const QByteArrayView rest = bytes.sliced(1);
    if ((bytes[0] & 1) == 0)
        return QString::fromUtf8(rest);
    // Halving drops an odd last byte: 5 bytes give 2 units.
    QString text(rest.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Low byte first, unsigned so no sign bits spread: hex 42 30 gives U+3042.
        const auto low = static_cast<uchar>(rest[2 * i]);
        const auto high = static_cast<uchar>(rest[2 * i + 1]);
        text[i] = QChar(static_cast<char16_t>(low | high << 8));
    }
    return text;
}

bool sameGrid(const holdings::HoldingsGrid& a, const holdings::HoldingsGrid& b, int rowsToCompare) {
    if (a.RowCount() != b.RowCount() || a.FixedRows() != b.FixedRows() ||
        a.current() != b.current() || a.anchor() != b.anchor())
        return false;
    for (int row = 0; row < rowsToCompare; ++row) {
        if (a.rowTexts(row) != b.rowTexts(row))
            return false;
    }
    return true;
}

}  // namespace fuzz
