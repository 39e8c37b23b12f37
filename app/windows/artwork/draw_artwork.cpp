// draw_artwork RESOURCES OUT: draws each toolbar glyph of RESOURCES/glyphs/*.svg into
// OUT/glyphs/<name>-24.png and -48.png (the glyph's size at 100 % and 200 %), and the
// program's icon RESOURCES/kabuledger.svg into OUT/icons/kabuledger-<size>.png and
// OUT/kabuledger.ico, a Windows icon of the sizes Explorer and the task bar show.
// Reads SVG through Qt's SVG image plug-in of this machine. Exits 1 on any failure.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

constexpr int kGlyphSizes[] = {24, 48};
constexpr int kIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "draw_artwork: %s\n", qPrintable(what));
    std::exit(1);
}

QImage draw(const QString& svg, int size) {
    QImageReader reader(svg, "svg");
    reader.setScaledSize(QSize(size, size));
    QImage image = reader.read();
    if (image.isNull())
        fail(svg + QStringLiteral(": ") + reader.errorString());
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "png"))
        fail(QStringLiteral("cannot encode PNG"));
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(path + QStringLiteral(": ") + file.errorString());
}

void append16(QByteArray& out, quint16 value) {
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void append32(QByteArray& out, quint32 value) {
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// An ICO file whose images are PNG, as Windows Vista and later read them.
QByteArray icoOf(const std::vector<QByteArray>& pngs, const std::vector<int>& sizes) {
    QByteArray out;
    append16(out, 0);
    append16(out, 1);  // an icon
    append16(out, static_cast<quint16>(pngs.size()));
    quint32 offset = 6 + 16 * static_cast<quint32>(pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        const char side = static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 is 256
        out.append(side).append(side).append('\0').append('\0');
        append16(out, 1);   // colour planes
        append16(out, 32);  // bits per pixel
        append32(out, static_cast<quint32>(pngs[i].size()));
        append32(out, offset);
        offset += static_cast<quint32>(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        out += png;
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        fail(QStringLiteral("usage: draw_artwork RESOURCES OUT"));
    const QDir resources(args[1]);
    const QDir out(args[2]);

    QDir glyphFolder(resources.filePath(QStringLiteral("glyphs")));
    for (const QString& svg : glyphFolder.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
        const QString name = QFileInfo(svg).completeBaseName();
        for (int size : kGlyphSizes) {
            writeFile(out.filePath(QStringLiteral("glyphs/%1-%2.png").arg(name).arg(size)),
                      pngOf(draw(glyphFolder.filePath(svg), size)));
        }
    }

    std::vector<QByteArray> pngs;
    std::vector<int> sizes;
    const QString icon = resources.filePath(QStringLiteral("kabuledger.svg"));
    for (int size : kIconSizes) {
        pngs.push_back(pngOf(draw(icon, size)));
        sizes.push_back(size);
        writeFile(out.filePath(QStringLiteral("icons/kabuledger-%1.png").arg(size)), pngs.back());
    }
    writeFile(out.filePath(QStringLiteral("kabuledger.ico")), icoOf(pngs, sizes));
    return 0;
}
