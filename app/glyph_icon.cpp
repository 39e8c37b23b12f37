/*
 * Builds icons from SVG resource paths, calling ensureAppResources() before each path is used.
 */
#include "glyph_icon.h"

#include "app_resources.h"

QIcon glyphIconOf(char16_t, QLatin1StringView name) {
    ensureAppResources();
    return QIcon(QStringLiteral(":/glyphs/%1.svg").arg(name));
}

QIcon programIcon() {
    ensureAppResources();
    return QIcon(QStringLiteral(":/icons/kabuledger.svg"));
}
