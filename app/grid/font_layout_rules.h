#pragma once

#include <QList>
#include <QRawFont>
#include <QSet>
#include <optional>

// What the layout rules of a font file may do to a run of common-script text shaped
// left to right, as far as adding up the advances of its glyphs is concerned.
//
// Returns the glyphs of `glyphs` at which a rule may start, for any language such text
// may be shaped for, that does more than adjust the position of one glyph or of a pair
// of neighbours (a substitution, a contextual or chained rule, a mark or cursive
// attachment), together with those the font classes as marks or ligatures, past which
// a pair adjustment may reach. Nothing when the font has legacy kerning or AAT layout
// tables, which follow rules of their own.
//
// A run made only of the other glyphs is shaped as its glyphs' own advances plus one
// adjustment per neighbouring pair, which measuring each pair alone shows.
std::optional<QSet<quint32>> glyphsBeyondPairAdjustment(const QRawFont& font,
                                                        const QList<quint32>& glyphs, bool kerning);
