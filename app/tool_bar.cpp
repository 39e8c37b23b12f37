#include "tool_bar.h"

#include <QAction>
#include <QFrame>
#include <QToolButton>

#include "glyph_icon.h"

namespace {

struct GlyphResource {
    char16_t glyph;
    const char* name;
};

// The glyph font the buttons were designed for is not available everywhere, so each
// glyph ships as a drawing of its own (glyph_icon.h).
constexpr GlyphResource kGlyphs[] = {
    {u'\uE105', "save"},       {u'\uF166', "delete_row"}, {u'\uF164', "insert_row"},
    {u'\uE1D0', "calculator"}, {u'\uE19C', "import"},     {u'\uE9D2', "chart"},
};

// Buttons are centred in the toolbar's height.
constexpr int kToolButtonTop = (kToolBarHeight - kToolButtonHeight) / 2;

}  // namespace

QIcon glyphIcon(char16_t glyph) {
    for (const GlyphResource& g : kGlyphs) {
        if (g.glyph == glyph)
            return glyphIconOf(glyph, QLatin1StringView(g.name));
    }
    return {};
}

QWidget* createToolBar(QWidget* parent) {
    auto* toolBar = new QWidget(parent);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFixedHeight(kToolBarHeight);
    // Lets the style sheet paint the toolbar's background.
    toolBar->setAttribute(Qt::WA_StyledBackground);
    return toolBar;
}

QToolButton* addToolButton(QWidget* toolBar, const char* objectName, int left, QAction* action) {
    auto* button = new QToolButton(toolBar);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(left, kToolButtonTop, kToolButtonWidth, kToolButtonHeight);
    button->setDefaultAction(action);
    button->setIconSize(QSize(kToolGlyphSize, kToolGlyphSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    // Toolbar buttons are pressed with the mouse; the keyboard stays with the grid.
    button->setFocusPolicy(Qt::NoFocus);
    // The glyph says nothing to a screen reader; the hint does.
    button->setAccessibleName(action->toolTip());
    return button;
}

QWidget* addToolSeparator(QWidget* toolBar, const char* objectName, int left) {
    auto* separator = new QFrame(toolBar);
    separator->setObjectName(QString::fromLatin1(objectName));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(left, kToolButtonTop, kToolSeparatorWidth, kToolButtonHeight);
    return separator;
}
