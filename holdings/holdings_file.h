#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "holdings_grid.h"
#include "textio/file_replacement.h"
#include "utf8_holdings.h"

// The holdings file "Kabuledger.csv": the grid's shown rows as comma text.
namespace holdings {

// The file's name; where the program keeps it: ledger/file_locations.h.
inline constexpr char16_t kHoldingsFileName[] = u"Kabuledger.csv";

// Writes rows 0..RowCount-1, each as its line of the file (HoldingsGrid::rowCommaText:
// its first fileFieldCount() cells, ten unless the added columns hold text) followed by
// CR LF, in UTF-8 after the mark EF BB BF. The file is replaced only once the whole text is
// written (a new file in the same folder, then a rename: textio::replaceFile), so on any
// failure, and a kill of the process, the previous file stays whole. In a folder that
// takes no new file, the user's own file is written in place instead: a full disk still
// leaves it whole, an I/O error or a kill while writing may not. Throws
// textio::UserError: cannotCreateError(path, errno) when the file cannot be created or
// opened, writeError(errno, path) when writing, making room or replacing fails.
void SaveGridToCsv(const HoldingsGrid& grid, const QString& path);

// Where the bytes of a holdings file go, piece by piece, in order.
using ByteSink = textio::ByteSink;

// Produces the bytes of a holdings file from rows read from one as UTF-8 (see
// utf8_holdings.h) or taken from a broker's file: the mark EF BB BF, then each row's
// comma text followed by CR LF, handed over in blocks of about half a megabyte.
class Utf8HoldingsEncoder {
public:
    // A file whose lines all take `fields` fields, as the rows come or as made elsewhere.
    // REQUIRES: kBasicFieldCount <= fields <= kGridColumnCount.
    explicit Utf8HoldingsEncoder(ByteSink sink, int fields = kBasicFieldCount);
    // The file of a table whose row 0 is `header` and whose rows after it are the rows
    // appended, as SaveGridToCsv writes that table: twelve fields a line once a row holds
    // text in kColAccount or kColPayMonths (a fixed header, headerFixed, then names the
    // added columns where it holds nothing there: withAddedCaptions), ten otherwise. The
    // header is written first, once that is known: at once when !mayHoldAdded promises
    // that no row will hold such text; otherwise the lines are held in memory until one
    // does, or until finish(), at most as many bytes as the file takes.
    Utf8HoldingsEncoder(ByteSink sink, const GridRow& header, bool headerFixed, bool mayHoldAdded);
    Utf8HoldingsEncoder(const Utf8HoldingsEncoder&) = delete;
    Utf8HoldingsEncoder& operator=(const Utf8HoldingsEncoder&) = delete;

    // How many fields appendLine must give the lines that appendLines takes: the file's,
    // or all twelve while the rows have still to tell (the held lines lose the last two
    // if they never do). The same from the first row to the last.
    int lineFields() const { return fields_ == 0 ? kGridColumnCount : fields_; }

    // Appends the row's line, of lineFields() fields.
    void appendRow(const Utf8Cells& row);
    // Lines that appendLine wrote with lineFields() fields, for rows made ready elsewhere
    // (on other threads); `holdAdded` says whether any of them holds text in kColAccount
    // or kColPayMonths. The first form for a file whose lines all take the same fields.
    void appendLines(std::string_view lines);
    void appendLines(std::string_view lines, bool holdAdded);
    // Hands over what is still held. Call once, after the last row.
    void finish();

    // Appends a row as its line of the file: the comma text of its first `fields` cells
    // and CR LF.
    static void appendLine(const Utf8Cells& row, std::string& out, int fields);

private:
    // Writes the header with `fields` fields, then the lines held, cut to as many.
    void decide(int fields);
    // Hands over the block written so far.
    void flush();

    ByteSink sink_;
    std::string bytes_;
    int fields_;  // of every line; 0 while the rows have still to tell
    // While they have: the header, whether it is fixed, and the rows' lines of all twelve
    // fields.
    GridRow header_;
    bool headerFixed_ = true;
    std::string held_;
};

// Replaces the file at path with what write() hands to its sink, the way SaveGridToCsv
// does: the bytes go to a temporary file that takes the file's place only once
// write() has returned, so when write() or anything else fails the previous file
// stays whole. Where the file is written in place, write() runs first and all its
// bytes are held in memory. Throws as SaveGridToCsv, and whatever write() throws.
void replaceHoldingsFile(const QString& path, const std::function<void(const ByteSink&)>& write);

// Replaces the file at path with the holdings file that write() makes, through an
// encoder (replaceHoldingsFile): the mark, then every row write() hands the encoder.
// Throws as replaceHoldingsFile.
void writeHoldingsFile(const QString& path,
                       const std::function<void(Utf8HoldingsEncoder& encoder)>& write);

// The same through an encoder of a file that its rows decide the width of: its header
// `header`, fixed or not, the rows that write() hands it after that, and mayHoldAdded
// (the second constructor of Utf8HoldingsEncoder).
void writeHoldingsFile(const QString& path, const GridRow& header, bool headerFixed,
                       bool mayHoldAdded,
                       const std::function<void(Utf8HoldingsEncoder& encoder)>& write);

// Reads and decodes the whole file as textio::decodeText decodes it (by its byte-order
// mark; without one as UTF-8 when it is valid UTF-8 beyond ASCII, else in code page 932)
// and splits it into lines before the grid changes; then sets RowCount to the number of
// lines (row-count rule: FixedRows drops to 0 for a single line) and reads line i's
// comma text into row i. Throws textio::UserError (cannotOpenError, or
// malformedUtf8Error with the file and the line) and then leaves the grid exactly as it
// was.
void LoadGridFromCsv(HoldingsGrid& grid, const QString& path);

// Hands `sink` the line (HoldingsGrid::rowCommaText) of every row that
// LoadGridFromCsv(grid, path) gives, in order, each followed by LF, in UTF-8 and in
// blocks, without building the table, for a file in UTF-8: a load makes each line the
// row that reading its comma text gives, so each line is turned into that text on its
// own, once the lines have told how many fields they take (fileFieldCountOf). Nothing is
// handed over unless the whole file reads. Returns false, having handed over nothing,
// for a file in another encoding, and for a file without lines, whose table is the one
// empty row that the row-count rule leaves: those the caller takes from the table.
// Throws as LoadGridFromCsv.
bool writeLoadedCommaText(const QString& path, const std::function<void(QByteArrayView)>& sink);

// HoldingsGrid::fileFieldCount of the table that the file loads as, its lines read on
// every processor.
int fileFieldCountOf(const Utf8HoldingsText& file);

// Makes a row's text: formatRow(index, cells, fields, out) appends to `out` the text of
// the row `index` (0 for the first line) whose first `fields` cells (fileFieldCountOf the
// file) are `cells`. Called on several threads at once, each with rows of its own, so it
// must keep no state between calls.
using RowFormatter =
    std::function<void(qsizetype index, const Utf8Cells& cells, int fields, std::string& out)>;

// Hands `sink`, in order and in blocks, what formatRow makes of every row that
// LoadGridFromCsv(grid, path) gives from a file read as UTF-8 (Utf8HoldingsText), without
// building the table: a load makes each line the row that reading its comma text gives,
// and a header of twelve fields gets the added columns' captions where it holds none.
// Returns the number of rows, or nothing, having handed over nothing, for a file in
// another encoding. Nothing is handed over unless the whole file reads. Throws as
// LoadGridFromCsv.
std::optional<qsizetype> writeLoadedUtf8Rows(const QString& path, const RowFormatter& formatRow,
                                             const std::function<void(QByteArrayView)>& sink);

// Row 0 as LoadGridFromCsv(grid, path) would leave it: the row of the file's first line,
// or an empty row for a file without lines. The whole file is read and checked, so it
// fails exactly where the load fails, and throws as LoadGridFromCsv does.
GridRow readHeaderRow(const QString& path);

// What the table that LoadGridFromCsv(grid, path) gives is at its top, a line at a time
// without holding the file: row 0 (readHeaderRow), whether it stays a fixed row (a file
// of more than one line), and whether a row after it may give pay months. That is said
// of every row after it in a file not in UTF-8 with its mark, and of a row of twelve
// fields or more whose kColPayMonths holds more than blanks in one that is. Throws as
// readHeaderRow.
struct TopOfTable {
    GridRow header;
    bool headerFixed = false;
    bool mayGivePayMonths = false;
};
TopOfTable readTopOfTable(const QString& path);

}  // namespace holdings
