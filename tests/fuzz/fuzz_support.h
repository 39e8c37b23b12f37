#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "holdings/holdings_grid.h"

// What the fuzz targets share: failing loudly, scratch files and turning the input's
// bytes into text or grids.
namespace fuzz {

// Stops the process when a property does not hold, so that libFuzzer keeps the input.
void require(bool holds, const char* what);

// A path in a folder of this process's own, removed when the process ends normally.
QString scratchPath(const QString& name);
// Writes bytes to path, replacing the file; a failure stops the process.
void writeScratchFile(const QString& path, QByteArrayView bytes);

// The input's bytes as one view.
QByteArrayView bytesOf(const uint8_t* data, size_t size);

// Text from bytes: the first byte chooses how the rest is read, as UTF-8 (even) or as
// raw UTF-16 code units, lone surrogates and NUL included (odd).
QString textOf(QByteArrayView bytes);

// True when both grids show the same row count, fixed rows, current cell and anchor,
// and hold the same texts in rows 0..rowsToCompare-1, hidden rows included.
bool sameGrid(const holdings::HoldingsGrid& a, const holdings::HoldingsGrid& b, int rowsToCompare);

}  // namespace fuzz
