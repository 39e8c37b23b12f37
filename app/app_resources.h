#pragma once

// Registers the program's compiled-in resources (style sheet, glyphs, icon).
// They live in a static library, whose resource object the linker would drop unless
// something refers to it. Safe to call any number of times.
void ensureAppResources();
