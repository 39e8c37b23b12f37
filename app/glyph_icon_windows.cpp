#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>

#include "app_resources.h"
#include "glyph_icon.h"

namespace {

const QString kGlyphFont = QStringLiteral("Segoe MDL2 Assets");

// Draws one character of the glyph font, filling the icon's height, in the colour of
// the button's text (greyed when the button is disabled).
class FontGlyphEngine : public QIconEngine {
public:
    explicit FontGlyphEngine(char16_t glyph) : glyph_(glyph) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QFont font(kGlyphFont);
        font.setPixelSize(rect.height());
        painter->save();
        painter->setFont(font);
        painter->setPen(mode == QIcon::Disabled ? QColor(Qt::gray) : QColor(Qt::black));
        painter->drawText(rect, Qt::AlignCenter, QString(QChar(glyph_)));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new FontGlyphEngine(glyph_); }

private:
    char16_t glyph_;
};

// The pictures drawn at build time from the program's SVG drawings (app/windows/artwork).
QIcon drawnIcon(const QString& stem, std::initializer_list<int> sizes) {
    ensureAppResources();
    QIcon icon;
    for (int size : sizes)
        icon.addFile(QStringLiteral("%1-%2.png").arg(stem).arg(size), QSize(size, size));
    return icon;
}

}  // namespace

QIcon glyphIconOf(char16_t glyph, QLatin1StringView name) {
    // Windows 10 and later carry the font; Wine and older Windows do not.
    if (QFontDatabase::hasFamily(kGlyphFont))
        return QIcon(new FontGlyphEngine(glyph));
    return drawnIcon(QStringLiteral(":/glyphs/%1").arg(name), {24, 48});
}

QIcon programIcon() {
    return drawnIcon(QStringLiteral(":/icons/kabuledger"), {16, 24, 32, 48, 64, 256});
}
