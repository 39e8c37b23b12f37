// The broker import on any file: the grid holds exactly the holdings of the lines before
// the first bad one (all of them when there is none), and that line's message comes with
// it; a text that cannot be decoded, or a bad first holding, leaves the grid as it was.
// A download in sections either imports or fails with a message: a failure changes
// nothing, an import ended early holds what the lines before the bad one give, and one in
// which the reader finds no stock holding fails for want of one. The second broker's
// downloads give rows of the same kind, and in code page 932 the same read as bytes as
// read as text. Two files in one import give what each gives alone, one after the other,
// up to the first line that ends the import. Every holding takes the pay months of the
// first row of its code in the table it replaces; a download's holdings the short name
// of the account their file gives, the export of fixed columns none; and the lines a
// holdings file is written with, as wide as their rows decide, are the same read as bytes
// as read as text.
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "holdings/column_captions.h"
#include "holdings/dividend_tax.h"
#include "holdings/pay_months.h"
#include "imports/account_names.h"
#include "imports/broker_exports.h"
#include "imports/broker_import.h"
#include "imports/export_layout.h"
#include "imports/holdings_found.h"
#include "imports/sectioned_export.h"
#include "textio/file_bytes.h"
#include "textio/file_error.h"
#include "textio/line_splitting.h"
#include "textio/text_decoding.h"
#include "textio/utf8_encoding.h"

namespace {

constexpr int kFilledRows = 9;  // rows 7 and 8 hidden

holdings::HoldingsGrid filledGrid() {
    holdings::HoldingsGrid grid;
    grid.setRowCount(7);
    for (int row = 0; row < kFilledRows; ++row)
        for (holdings::GridColumn col : holdings::kGridColumns)
            grid.setCells(col, row, QStringLiteral("r%1c%2").arg(row).arg(col));
    // Codes that the seeds' downloads hold, so that their dividends are kept.
    const char* const codes[] = {"7203", " 130A", "4502", "9432"};
    for (int row = 1; row <= 4; ++row)
        grid.setCells(holdings::kColCode, row, QString::fromLatin1(codes[row - 1]));
    grid.setSelection({2, 3, 4, 5});
    return grid;
}

struct Outcome {
    std::optional<holdings::HoldingsGrid> grid;  // the expected grid, when the table changes
    QString message;                             // of the failure, if any
    QString detail;
};

// The cell of the table's first data row of the code, or nothing for a code that is none.
QString typedCell(const holdings::HoldingsGrid& table, QStringView code, holdings::GridColumn col) {
    if (code.isEmpty())
        return {};
    for (int row = 1; row < table.RowCount(); ++row)
        if (table.Cells(holdings::kColCode, row).trimmed() == code)
            return table.Cells(col, row).toString();
    return {};
}

// What the table's first data row of the code holds as its pay months: none for blanks
// alone.
QString typedPayMonths(const holdings::HoldingsGrid& table, QStringView code) {
    const QString months = typedCell(table, code, holdings::kColPayMonths);
    return holdings::readPayMonths(months).kind == holdings::PayMonths::Kind::None ? QString()
                                                                                   : months;
}

// What the import must do, worked out from the whole file decoded at once and the take
// of one line, which the strict split target checks on its own.
Outcome expectedOutcome(const holdings::HoldingsGrid& before, const QString& path,
                        QByteArrayView bytes, const imports::BrokerColumns& columns) {
    QString text;
    try {
        text = textio::decodeText(bytes);
    } catch (const textio::UserError& error) {
        // Only a file with the UTF-8 mark fails: it names the file and the bad line.
        const qsizetype line = textio::firstMalformedUtf8Line(bytes.sliced(3));
        return {std::nullopt, error.message(), textio::malformedUtf8Error(path, line).detail()};
    }
    holdings::HoldingsGrid grid = before;
    int holdingCount = 0;
    std::optional<Outcome> failure;
    qsizetype lineNumber = 0;
    textio::forEachLine(text, [&](QStringView line) {
        if (++lineNumber == 1)
            return true;
        holdings::GridRow row;
        row[holdings::kColNumber] = QString::number(holdingCount + 1);
        try {
            imports::takeBrokerFields(line, columns, row);
        } catch (const textio::UserError& error) {
            const QString detail = QStringLiteral("行 %1: ").arg(lineNumber) + line.toString();
            failure = Outcome{std::nullopt, error.message(), detail};
            return false;
        }
        ++holdingCount;
        row[holdings::kColPayMonths] = typedPayMonths(before, row[holdings::kColCode].trimmed());
        for (holdings::GridColumn col : holdings::kGridColumns)
            grid.setCells(col, holdingCount, row[col]);
        return true;
    });
    if (failure && holdingCount == 0)
        return *failure;
    for (int row = holdingCount + 1; row < before.RowCount(); ++row)
        grid.clearRow(row);
    holdings::writeColumnCaptions(grid);
    grid.setRowCount(holdingCount + 1);
    Outcome outcome = failure ? *failure : Outcome{};
    outcome.grid = grid;
    return outcome;
}

// The layout of the decoded text, from its first line that is not blank.
imports::ExportLayout layoutOf(const QString& text) {
    imports::ExportLayout layout = imports::ExportLayout::Positional;
    textio::forEachLine(text, [&layout](QStringView line) {
        if (imports::isBlankLine(line))
            return true;
        layout = imports::layoutOfFirstLine(line);
        return false;
    });
    return layout;
}

// What the table's first data row of the code holds as its dividend per share.
QString typedDividend(const holdings::HoldingsGrid& table, QStringView code) {
    return typedCell(table, code, holdings::kColDividendPerShare);
}

// The short names of the accounts, of which those of NISA.
bool isShortNisaName(QStringView account) {
    return account == u"旧NISA" || account == u"NISAつみたて" || account == u"NISA成長" ||
           account == u"NISA";
}

// Each row a download in sections gave: numbered in turn, the texts without surrounding
// blanks, no "," in the numbers, the dividend and the pay months typed for the code, an
// account of a short name, nothing else.
void checkSectionedRows(const holdings::HoldingsGrid& grid, const holdings::HoldingsGrid& before,
                        int holdingCount) {
    fuzz::require(grid.RowCount() == holdingCount + 1, "a row for each holding");
    for (holdings::GridColumn col : holdings::kGridColumns)
        if (holdings::hasCaption(col))
            fuzz::require(grid.Cells(col, 0) == holdings::columnCaption(col), "the captions");
    for (int row = 1; row <= holdingCount; ++row) {
        const auto cell = [&](holdings::GridColumn col) { return grid.Cells(col, row); };
        fuzz::require(cell(holdings::kColNumber) == QString::number(row), "numbered in turn");
        for (holdings::GridColumn col : {holdings::kColCode, holdings::kColName,
                                         holdings::kColShares, holdings::kColUnitPrice})
            fuzz::require(cell(col) == cell(col).trimmed(), "no surrounding blanks");
        fuzz::require(!cell(holdings::kColShares).contains(u',') &&
                          !cell(holdings::kColUnitPrice).contains(u','),
                      "numbers without thousands separators");
        fuzz::require(
            cell(holdings::kColDividendPerShare) == typedDividend(before, cell(holdings::kColCode)),
            "the dividend typed for the code");
        fuzz::require(
            cell(holdings::kColPayMonths) == typedPayMonths(before, cell(holdings::kColCode)),
            "the pay months typed for the code");
        const QStringView account = cell(holdings::kColAccount);
        fuzz::require(account == account.trimmed(), "no blanks around an account");
        fuzz::require(holdings::isTaxFreeAccount(account) == isShortNisaName(account),
                      "an account of NISA by its short name");
        for (holdings::GridColumn col : {holdings::kColExpectedDividend, holdings::kColYield,
                                         holdings::kColShareOfTotal, holdings::kColFree})
            fuzz::require(cell(col).isEmpty(), "the columns after the dividend are empty");
    }
}

// The lines of the text before line `lineNumber`, as a file of their own in UTF-8.
QByteArray linesBefore(const QString& text, qsizetype lineNumber) {
    QStringList lines;
    textio::forEachLine(text, [&](QStringView line) {
        if (lines.size() + 1 >= lineNumber)
            return false;
        lines.append(line.toString());
        return true;
    });
    return "\xEF\xBB\xBF" + lines.join(u'\n').toUtf8();
}

// Whether reading the download gives neither a holding nor a failure.
bool findsNoHolding(const QString& path, const holdings::HoldingsGrid& table) {
    const textio::FileBytes file(path);
    qsizetype holdings = 0;
    try {
        imports::forEachExportHolding(file, imports::readExportLayout(file), {},
                                      imports::KeptCells(table, true),
                                      [&holdings](holdings::GridRow&, QStringView) { ++holdings; });
    } catch (const textio::UserError&) {
        return false;
    }
    return holdings == 0;
}

void checkSectionedImport(holdings::HoldingsGrid& grid, const QString& path, const QString& text) {
    const holdings::HoldingsGrid before = grid;
    const int rowsToCompare = kFilledRows + static_cast<int>(text.size()) + 2;
    const bool noneFound = findsNoHolding(path, before);
    imports::BrokerImportResult result;
    try {
        result = imports::importBrokerExport(grid, path, imports::BrokerColumns{});
    } catch (const textio::UserError& error) {
        fuzz::require(!error.message().isEmpty(), "a failure says what is wrong");
        fuzz::require(fuzz::sameGrid(grid, before, rowsToCompare),
                      "a failed import changes nothing");
        fuzz::require((error.message() == imports::noStockHoldingMessage(path)) == noneFound,
                      "a download fails for want of a holding exactly when none is found");
        return;
    }
    fuzz::require(!noneFound && result.holdings > 0, "a download without a holding fails");
    checkSectionedRows(grid, before, result.holdings);
    if (!result.unreadLine)
        return;
    fuzz::require(result.holdings > 0, "only holdings before a bad line end an import early");
    const QString detail = result.unreadLine->detail();
    fuzz::require(detail.startsWith(u"行 "), "the bad line is named");
    const qsizetype lineNumber = detail.sliced(2, detail.indexOf(u':') - 2).toLongLong();
    static const QString alonePath = fuzz::scratchPath(QStringLiteral("lines_before.csv"));
    fuzz::writeScratchFile(alonePath, linesBefore(text, lineNumber));
    holdings::HoldingsGrid alone = before;
    const imports::BrokerImportResult aloneResult =
        imports::importBrokerExport(alone, alonePath, imports::BrokerColumns{});
    fuzz::require(!aloneResult.unreadLine && aloneResult.holdings == result.holdings,
                  "the lines before the bad one import whole");
    fuzz::require(fuzz::sameGrid(grid, alone, rowsToCompare),
                  "an import ended early is that of the lines before the bad one");
}

void checkImport(holdings::HoldingsGrid& grid, const QString& path, QByteArrayView bytes,
                 const imports::BrokerColumns& columns) {
    QString text;
    try {
        text = textio::decodeText(bytes);
    } catch (const textio::UserError&) {
    }
    if (layoutOf(text) != imports::ExportLayout::Positional) {
        checkSectionedImport(grid, path, text);
        return;
    }
    const holdings::HoldingsGrid before = grid;
    const Outcome expected = expectedOutcome(before, path, bytes, columns);
    const int rowsToCompare = kFilledRows + static_cast<int>(bytes.size()) + 2;
    imports::BrokerImportResult result;
    try {
        result = imports::importBrokerExport(grid, path, columns);
    } catch (const textio::UserError& error) {
        fuzz::require(!expected.grid, "the import fails only where a line or the text is bad");
        fuzz::require(error.message() == expected.message, "the failure's message");
        fuzz::require(error.detail() == expected.detail, "the failure names the bad line");
        fuzz::require(fuzz::sameGrid(grid, before, rowsToCompare),
                      "a failed import changes nothing");
        return;
    }
    fuzz::require(expected.grid.has_value(), "a bad first line or text fails the import");
    fuzz::require(fuzz::sameGrid(grid, *expected.grid, rowsToCompare),
                  "the grid holds the holdings before the first bad line");
    fuzz::require(result.unreadLine.has_value() == !expected.message.isEmpty(),
                  "a bad later line is reported");
    if (result.unreadLine) {
        fuzz::require(result.unreadLine->message() == expected.message, "the bad line's message");
        fuzz::require(result.unreadLine->detail() == expected.detail, "it names the bad line");
    }
}

// Each holding and the failure of a run, as comparable text.
struct Walk {
    QStringList rows;  // each holding's row as UTF-8 comma text
    QString failure;   // message, detail and holdings before the bad line
    friend bool operator==(const Walk&, const Walk&) = default;
};

template <typename Run>
Walk walkOf(Run&& run) {
    Walk walk;
    try {
        run(walk.rows);
    } catch (const imports::BrokerLineError& error) {
        walk.failure = error.message() + u'|' + error.detail() + u'|' +
                       QString::number(error.holdingsBefore());
    } catch (const textio::UserError& error) {
        walk.failure = error.message();
    }
    return walk;
}

// How wide the lines of a holdings file are written.
enum class Width {
    Twelve,    // always all twelve fields
    FromRows,  // as the rows decide, after a header of the captions
};

// The lines, without their breaks, that write() hands an encoder of that width, into rows:
// after the header where it writes one (FromRows).
void collectLines(QStringList& rows, Width width,
                  const std::function<void(holdings::Utf8HoldingsEncoder&)>& write) {
    QByteArray bytes;
    const auto sink = [&bytes](QByteArrayView piece) { bytes += piece; };
    holdings::GridRow header;
    holdings::writeColumnCaptions(header);
    std::optional<holdings::Utf8HoldingsEncoder> encoder;
    if (width == Width::Twelve)
        encoder.emplace(sink, holdings::kGridColumnCount);
    else
        encoder.emplace(sink, header, true, true);
    // The lines written before a failure count too.
    const auto collect = [&] {
        encoder->finish();
        rows = textio::fromUtf8Text(std::string_view(bytes.constData() + 3,
                                                     static_cast<std::size_t>(bytes.size() - 3)))
                   .split(QStringLiteral("\r\n"));
        rows.removeLast();  // after the last break
    };
    try {
        write(*encoder);
    } catch (...) {
        collect();
        throw;
    }
    collect();
}

// A code page 932 export read as bytes gives the rows that reading it as text gives, their
// pay months kept from `kept`; any other is left to the text way, with nothing written.
void checkBytesEqualText(const QString& path, QByteArrayView input,
                         const imports::BrokerColumns& columns, const imports::KeptCells& kept,
                         Width width) {
    holdings::Utf8Cells cells;
    bool tookBytes = false;
    const Walk bytes = walkOf([&](QStringList& rows) {
        collectLines(rows, width, [&](holdings::Utf8HoldingsEncoder& encoder) {
            tookBytes =
                imports::writeBrokerHoldingsUtf8(textio::FileBytes(path), columns, kept, encoder)
                    .has_value();
        });
    });
    const bool codePage932 = textio::textEncoding(input) == textio::TextEncoding::CodePage932;
    fuzz::require(tookBytes || !bytes.failure.isEmpty() || !codePage932,
                  "an export in code page 932 is taken as bytes");
    if (!tookBytes && bytes.failure.isEmpty()) {
        // The header alone, where the encoder writes one.
        fuzz::require(bytes.rows.size() == (width == Width::FromRows ? 1 : 0),
                      "an export left to the text way gives no row");
        return;  // an export with a byte-order mark, or in UTF-8 without one
    }
    fuzz::require(codePage932, "only an export in code page 932 is taken as bytes");
    const Walk text = walkOf([&](QStringList& rows) {
        collectLines(rows, width, [&](holdings::Utf8HoldingsEncoder& encoder) {
            imports::forEachBrokerHolding(textio::FileBytes(path), columns, kept,
                                          [&](holdings::GridRow& row) {
                                              fuzz::require(row[holdings::kColAccount].isEmpty(),
                                                            "no account from fixed columns");
                                              cells.assign(row);
                                              encoder.appendRow(cells);
                                          });
        });
    });
    fuzz::require(bytes == text, "the export read as bytes gives what it gives read as text");
}

// A download in sections in code page 932 read as bytes gives what it gives read as text;
// read as text, each holding comes with what the file calls its account, without
// surrounding blanks, and holds its short name.
void checkSectionedBytesEqualText(const QString& path, QByteArrayView input,
                                  const imports::KeptCells& kept, Width width) {
    const textio::FileBytes file(path);
    const imports::ExportLayout layout = imports::readExportLayout(file);
    if (!imports::inSections(layout))
        return;
    holdings::Utf8Cells cells;
    const Walk text = walkOf([&](QStringList& rows) {
        collectLines(rows, width, [&](holdings::Utf8HoldingsEncoder& encoder) {
            imports::forEachExportHolding(
                file, layout, {}, kept, [&](holdings::GridRow& row, QStringView account) {
                    fuzz::require(account == account.trimmed(), "no blanks around an account");
                    fuzz::require(row[holdings::kColAccount] == imports::accountName(account),
                                  "the short name of the account");
                    fuzz::require(holdings::isTaxFreeAccount(row[holdings::kColAccount]) ==
                                      holdings::isTaxFreeAccount(account),
                                  "tax-free exactly when the file's account is");
                    cells.assign(row);
                    encoder.appendRow(cells);
                });
        });
    });
    if (textio::textEncoding(input) != textio::TextEncoding::CodePage932)
        return;  // a download with a byte-order mark or in UTF-8 without one: text alone
    const Walk bytes = walkOf([&](QStringList& rows) {
        collectLines(rows, width, [&](holdings::Utf8HoldingsEncoder& encoder) {
            imports::writeExportHoldings(file, layout, {}, kept, encoder);
        });
    });
    fuzz::require(bytes == text, "the download read as bytes gives what it gives read as text");
}

// What an import of some files made of a copy of the table.
struct Imported {
    enum class End {
        Whole,       // every file read to its end
        EarlyLine,   // ended early at a line, the holdings before it kept
        FirstLine,   // failed at a line before any holding, the table left as it was
        Unreadable,  // failed at a file that cannot be read or decoded, the same
        NoHolding,   // failed for want of a stock holding, the same
    };
    End end = End::Whole;
    QString line;  // the message and detail of the failure or the line that ended it
    qsizetype holdingsBeforeLine = 0;
    std::vector<holdings::GridRow> rows;  // the data rows it left
    friend bool operator==(const Imported&, const Imported&) = default;
};

QString textOf(const textio::UserError& error) {
    return error.message() + u'|' + error.detail();
}

Imported importOf(const QStringList& paths, const holdings::HoldingsGrid& table) {
    holdings::HoldingsGrid grid = table;
    Imported imported;
    try {
        const imports::BrokerImportResult result =
            imports::importBrokerExports(grid, paths, imports::BrokerColumns{});
        if (result.unreadLine) {
            imported.end = Imported::End::EarlyLine;
            imported.line = textOf(*result.unreadLine);
            imported.holdingsBeforeLine = result.unreadLine->holdingsBefore();
        }
    } catch (const imports::BrokerLineError& error) {
        imported.end = Imported::End::FirstLine;
        imported.line = textOf(error);
        imported.holdingsBeforeLine = error.holdingsBefore();
    } catch (const textio::UserError& error) {
        imported.end = error.message() == imports::noStockHoldingMessage(paths)
                           ? Imported::End::NoHolding
                           : Imported::End::Unreadable;
        imported.line = textOf(error);
    }
    for (int row = 1; row < grid.RowCount(); ++row)
        imported.rows.push_back(grid.rowTexts(row));
    return imported;
}

// The line of one file's import as an import of several names it: its file first.
QString lineInFile(const QString& path, const QString& line) {
    const qsizetype bar = line.indexOf(u'|');
    return line.first(bar + 1) + path + u'\n' + line.sliced(bar + 1);
}

// The import of two files together, worked out from the import of each alone into the
// same table. A file in which no stock holding is found adds none; the import fails for
// want of one only when neither holds one.
Imported expectedOfTwo(const QString& firstPath, const Imported& firstAlone,
                       const QString& secondPath, const Imported& secondAlone,
                       const holdings::HoldingsGrid& table) {
    using End = Imported::End;
    const auto addingNone = [](const Imported& alone) {
        if (alone.end != End::NoHolding)
            return alone;
        Imported none;
        none.end = End::NoHolding;
        return none;
    };
    const Imported first = addingNone(firstAlone);
    const Imported second = addingNone(secondAlone);
    const bool inSections = first.end == End::NoHolding || second.end == End::NoHolding;
    const auto whole = [](const Imported& alone) {
        return alone.end == End::Whole || alone.end == End::NoHolding;
    };
    Imported both = first;
    if (first.end == End::FirstLine || first.end == End::EarlyLine)
        both.line = lineInFile(firstPath, first.line);
    if (!whole(first))
        return both;  // the second file is not read
    if (second.end == End::Unreadable)
        return secondAlone;
    const qsizetype holdingsOfFirst = static_cast<qsizetype>(first.rows.size());
    both.end = End::Whole;
    if (second.end != End::FirstLine) {
        for (const holdings::GridRow& secondRow : second.rows) {
            holdings::GridRow row = secondRow;
            row[holdings::kColNumber] = QString::number(both.rows.size() + 1);
            both.rows.push_back(row);
        }
    }
    if (whole(second)) {
        if (!both.rows.empty() || !inSections)
            return both;
        both.end = End::NoHolding;
        both.line = textOf(
            textio::UserError(imports::noStockHoldingMessage(QStringList{firstPath, secondPath})));
        for (int row = 1; row < table.RowCount(); ++row)
            both.rows.push_back(table.rowTexts(row));
        return both;
    }
    both.end =
        second.end == End::FirstLine && holdingsOfFirst == 0 ? End::FirstLine : End::EarlyLine;
    both.line = lineInFile(secondPath, second.line);
    both.holdingsBeforeLine = holdingsOfFirst + second.holdingsBeforeLine;
    if (both.end == End::FirstLine) {
        both.rows.clear();
        for (int row = 1; row < table.RowCount(); ++row)
            both.rows.push_back(table.rowTexts(row));
    }
    return both;
}

// The bytes as two files, cut at the line break nearest their middle, imported together,
// and the whole of them twice.
void checkTwoFiles(QByteArrayView bytes, const holdings::HoldingsGrid& table) {
    static const QString firstPath = fuzz::scratchPath(QStringLiteral("first.csv"));
    static const QString secondPath = fuzz::scratchPath(QStringLiteral("second.csv"));
    qsizetype cut = bytes.size() / 2;
    const qsizetype after = bytes.indexOf('\n', cut);
    cut = after >= 0 ? after + 1 : cut;
    for (const auto& [first, second] :
         {std::pair{bytes.first(cut), bytes.sliced(cut)}, std::pair{bytes, bytes}}) {
        fuzz::writeScratchFile(firstPath, first);
        fuzz::writeScratchFile(secondPath, second);
        const Imported expected = expectedOfTwo(firstPath, importOf({firstPath}, table), secondPath,
                                                importOf({secondPath}, table), table);
        fuzz::require(importOf({firstPath, secondPath}, table) == expected,
                      "two files import as each alone, one after the other");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    static const QString path = fuzz::scratchPath(QStringLiteral("export.csv"));
    fuzz::writeScratchFile(path, bytes);
    holdings::HoldingsGrid grid = filledGrid();
    checkImport(grid, path, bytes, imports::BrokerColumns{});
    // Again on the result, with positions that short lines hold.
    checkImport(grid, path, bytes, imports::BrokerColumns{0, 1, 2, 3, 4});
    static const holdings::HoldingsGrid table = filledGrid();
    static const imports::KeptCells kept(table, true);
    static const imports::KeptCells none;
    for (const Width width : {Width::Twelve, Width::FromRows}) {
        checkBytesEqualText(path, bytes, imports::BrokerColumns{}, kept, width);
        checkBytesEqualText(path, bytes, imports::BrokerColumns{0, 1, 2, 3, 4}, kept, width);
        checkBytesEqualText(path, bytes, imports::BrokerColumns{0, 1, 2, 3, 4}, none, width);
        checkSectionedBytesEqualText(path, bytes, kept, width);
    }
    checkTwoFiles(bytes, table);
    return 0;
}
