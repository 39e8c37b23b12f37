#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>

#include "error_box.h"
#include "file_dialog_answer.h"
#include "grid_test_helpers.h"
#include "main_window.h"
#include "message_box_answer.h"
#include "string_grid_view.h"
#include "textio/file_error.h"
#include "textio/text_decoding.h"

namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A broker export line with `fields` fields, "f<i>" each, and the five mapped fields
// (positions 4, 5, 8, 10 and 35) set to the given texts.
QString exportLine(const QStringList& mapped, int fields = 40) {
    QStringList f;
    for (int i = 0; i < fields; ++i)
        f << QStringLiteral("f%1").arg(i);
    const int positions[] = {4, 5, 8, 10, 35};
    for (int i = 0; i < 5 && positions[i] < fields; ++i)
        f[positions[i]] = mapped[i];
    return f.join(u',');
}

}  // namespace

// Saving, loading at start and importing, driven through the window like a user.
class HoldingsFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dataDir_;
    std::unique_ptr<TForm1> form_;

    QString holdingsPath() const { return dataDir_->filePath(QStringLiteral("Kabuledger.csv")); }
    StringGridView* gridView() { return form_->findChild<StringGridView*>("StringGrid1"); }
    holdings::HoldingsGrid& grid() { return gridView()->grid(); }
    void click(const char* button) {
        QTest::mouseClick(form_->findChild<QWidget*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    void openForm(const QString& dir) {
        form_ = std::make_unique<TForm1>(dir);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

private slots:
    void init() {
        dataDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dataDir_->isValid());
    }
    void cleanup() {
        form_.reset();
        dataDir_.reset();
    }

    void savedTableComesBackAtTheNextStart() {
        openForm(dataDir_->path());
        fillCodes(grid(), 3);
        grid().setCells(2, 2, QStringLiteral("三菱ＵＦＪフィナンシャル・グループ"));
        grid().setCells(9, 3, QStringLiteral("memo, with \"quotes\""));
        click("SaveBtn");
        const QByteArray saved = readBytes(holdingsPath());
        QVERIFY(saved.startsWith("\xEF\xBB\xBF,"));
        QVERIFY(saved.endsWith("\r\n"));

        form_.reset();
        openForm(dataDir_->path());
        QCOMPARE(grid().RowCount(), 4);
        QCOMPARE(grid().Cells(1, 0), QStringLiteral("銘柄No"));
        QCOMPARE(grid().Cells(0, 0), QStringLiteral(" "));  // an empty cell comes back as a blank
        QCOMPARE(columnTexts(grid(), 1), (QStringList{"C1", "C2", "C3"}));
        QCOMPARE(grid().Cells(2, 2), QStringLiteral("三菱ＵＦＪフィナンシャル・グループ"));
        QCOMPARE(grid().Cells(9, 3), QStringLiteral("memo, with \"quotes\""));
        // The columns were fitted to the loaded texts.
        QCOMPARE(grid().ColWidths(2),
                 gridView()->textWidth(QStringLiteral("三菱ＵＦＪフィナンシャル・グループ")) + 10);
        QCOMPARE(grid().ColWidths(0), 50 + 10);  // numbers and a blank only
    }

    void aHoldingsFileThatCannotBeReadIsReportedAndTheWindowStillOpens() {
        writeBytes(holdingsPath(), QByteArray("\xEF\xBB\xBF"
                                              "a,b\r\n\xC3\x28,c\r\n"));
        NextMessageBox answer(NextMessageBox::pressOk());
        openForm(dataDir_->path());
        QVERIFY(answer.seen().shown);
        QCOMPARE(answer.seen().text, errorBoxText(textio::MalformedUtf8Message()));
        QCOMPARE(answer.seen().icon, QMessageBox::Critical);
        QCOMPARE(grid().RowCount(), 5);
        QCOMPARE(grid().Cells(1, 0), QString());  // no captions after a failed load
        QVERIFY(form_->isVisible());
    }

    void savingIntoAMissingFolderShowsTheCreateMessage() {
        const QString missing = dataDir_->filePath(QStringLiteral("gone"));
        openForm(missing);
        NextMessageBox answer(NextMessageBox::pressOk());
        click("SaveBtn");
        QVERIFY(answer.seen().shown);
        const QString path = missing + QStringLiteral("/Kabuledger.csv");
        QCOMPARE(answer.seen().text,
                 errorBoxText(textio::CannotCreateError(path, ENOENT).message()));
        QVERIFY(!QFile::exists(path));
    }

    void importThroughTheFileDialog() {
        const QString exportPath = dataDir_->filePath(QStringLiteral("export.csv"));
        const QString text =
            QStringLiteral("header\r\n") +
            exportLine({"7203", QStringLiteral("トヨタ自動車"), "100", "\"2,500\"", "60"}) +
            QStringLiteral("\r\n") +
            exportLine({"9432", QStringLiteral("日本電信電話"), "1000", "150", "5.2"}) +
            QStringLiteral("\r\n");
        writeBytes(exportPath, textio::EncodeCodePage932(text));

        openForm(dataDir_->path());
        grid().setColWidths(9, 300);
        NextFileDialog dialog(exportPath);
        click("ReadCsvBtn");
        QVERIFY(dialog.shown());
        QVERIFY(!dialog.native());
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);

        QCOMPARE(grid().RowCount(), 3);
        QCOMPARE(rowTexts(grid(), 1), (QStringList{"1", "7203", QStringLiteral("トヨタ自動車"),
                                                   "100", "2500", "60", "", "", "", ""}));
        QCOMPARE(columnTexts(grid(), 2),
                 (QStringList{QStringLiteral("トヨタ自動車"), QStringLiteral("日本電信電話")}));
        QCOMPARE(grid().Cells(6, 0), QStringLiteral("予想配当"));
        QCOMPARE(grid().ColWidths(9), 60);
    }

    void aCancelledImportOnlyFitsTheColumns() {
        openForm(dataDir_->path());
        fillCodes(grid(), 2);
        grid().setColWidths(9, 300);
        NextFileDialog dialog(QString{});
        click("ReadCsvBtn");
        QVERIFY(dialog.shown());
        QCOMPARE(columnTexts(grid(), 1), (QStringList{"C1", "C2"}));
        QCOMPARE(grid().ColWidths(9), 60);
    }

    void aBrokenExportLeavesTheTableAsItWas() {
        const QString exportPath = dataDir_->filePath(QStringLiteral("export.csv"));
        const QString shortLine = exportLine({"1301", "x", "1", "2", "3"}, 35);
        writeBytes(exportPath, QStringLiteral("header\r\n%1\r\n%2\r\n")
                                   .arg(exportLine({"7203", "t", "100", "2500", "60"}), shortLine)
                                   .toUtf8());
        openForm(dataDir_->path());
        fillCodes(grid(), 4);
        grid().setColWidths(9, 300);
        const holdings::HoldingsGrid before = grid();

        NextFileDialog dialog(exportPath);
        NextMessageBox answer(NextMessageBox::pressOk());
        click("ReadCsvBtn");
        QVERIFY(answer.seen().shown);
        QCOMPARE(
            answer.seen().text,
            QStringLiteral("リストのインデックスが範囲を超えています (35).  TStringList 範囲は "
                           "0..34 です."));
        QVERIFY2(answer.seen().detailedText.contains(shortLine),
                 qPrintable(answer.seen().detailedText));
        QVERIFY(answer.seen().detailedText.contains(QStringLiteral("3")));
        QCOMPARE(grid().RowCount(), before.RowCount());
        for (int r = 0; r < before.RowCount(); ++r)
            QCOMPARE(rowTexts(grid(), r), rowTexts(before, r));
        QCOMPARE(grid().ColWidths(9), 300);  // a failed import fits nothing
    }
};

QTEST_MAIN(HoldingsFilesTest)
#include "holdings_files_test.moc"
