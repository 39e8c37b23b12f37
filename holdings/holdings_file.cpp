#include "holdings_file.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <cerrno>
#include <memory>
#include <vector>

#include "textio/file_error.h"
#include "textio/text_decoding.h"

namespace holdings {

namespace {

// Text is encoded and written in blocks of about this many code units: the buffers
// are reused and stay in the cache, where building the whole file's text first would
// touch fresh memory of three times the file's size.
constexpr qsizetype kBlockUnits = 512 * 1024;

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF", 3);

class BlockWriter {
public:
    // The buffers grow to a block at most and keep that room from then on; a small
    // grid never takes the room of a whole block.
    explicit BlockWriter(QSaveFile& file) : file_(file) {}

    void appendLine(const QString& line) {
        text_ += line;
        text_ += u"\r\n";
        if (text_.size() >= kBlockUnits)
            flush();
    }

    void flush() {
        // Blocks end after whole lines, so no surrogate pair is ever cut in two.
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        bytes_.resize(encoder.requiredSpace(text_.size()));
        char* end = encoder.appendToBuffer(bytes_.data(), text_);
        bytes_.resize(end - bytes_.data());
        write(bytes_);
        text_.resize(0);
    }

    void write(QByteArrayView bytes) {
        errno = 0;
        if (file_.write(bytes.data(), bytes.size()) != bytes.size())
            throw textio::WriteError(errno);
    }

private:
    QSaveFile& file_;
    QString text_;
    QByteArray bytes_;
};

// The row a line gives, or null for a line without a field.
std::unique_ptr<GridRow> rowFromLine(QStringView line) {
    GridRow row = RowFromCommaText(line);
    // Fields fill the row from column 0, so a row with any text has it in column 0.
    if (row[0].isEmpty())
        return nullptr;
    return std::make_unique<GridRow>(std::move(row));
}

}  // namespace

void SaveGridToCsv(const HoldingsGrid& grid, const QString& path) {
    // The save file would only say that a folder is in the way, without a reason.
    if (QFileInfo(path).isDir())
        throw textio::CannotCreateError(path, EISDIR);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw textio::CannotCreateError(path, errno);
    BlockWriter writer(file);
    writer.write(kUtf8Mark);
    for (int row = 0; row < grid.RowCount(); ++row)
        writer.appendLine(grid.rowCommaText(row));
    writer.flush();
    errno = 0;
    if (!file.commit())
        throw textio::WriteError(errno);
}

void LoadGridFromCsv(HoldingsGrid& grid, const QString& path) {
    // Every line is read into a row of its own before the grid changes, so a failure
    // part way leaves the grid as it was.
    std::vector<std::unique_ptr<GridRow>> rows;
    textio::ReadTextLines(path,
                          [&](qsizetype, QStringView line) { rows.push_back(rowFromLine(line)); });
    const int lineCount = static_cast<int>(rows.size());
    // adoptRows may fail for memory before it changes anything; setRowCount cannot.
    grid.adoptRows(0, std::move(rows));
    grid.setRowCount(lineCount);
}

}  // namespace holdings
