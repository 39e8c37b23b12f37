#pragma once

#include <QStringView>

// How many cells of a terminal a text takes.
namespace cli {

// Cells taken by one code point: 2 for East Asian Wide (W) and Fullwidth (F) characters
// (kanji, kana, full-width forms, most emoji), 0 for combining and enclosing marks and
// format characters (such as the zero-width joiner), 1 for every other one, the
// ambiguous ones (A) included, as a terminal outside East Asian mode shows them.
int codePointWidth(char32_t codePoint);

// The sum of codePointWidth over the text's code points; a lone surrogate counts 1.
int displayWidth(QStringView text);

}  // namespace cli
