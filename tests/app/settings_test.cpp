#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "../textio/child_process.h"
#include "error_box.h"
#include "file_dialog_answer.h"
#include "main_window.h"
#include "message_box_answer.h"
#include "string_grid_view.h"
#include "textio/file_error.h"
#include "textio/text_decoding.h"

namespace {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The settings file as the program writes it on its first close.
QByteArray firstRunFile(const QRect& outer) {
    const QString text = QStringLiteral(
                             "[FORM]\r\nPOSITION.X=%1\r\nPOSITION.Y=%2\r\nSIZE.XSize=%3\r\n"
                             "SIZE.YSize=%4\r\n\r\n[SBI]\r\n銘柄No=4\r\n銘柄=5\r\n保有株数=8\r\n"
                             "取得単価=10\r\n予想1株配当=35\r\n\r\n")
                             .arg(outer.left())
                             .arg(outer.top())
                             .arg(outer.width())
                             .arg(outer.height());
    return textio::EncodeCodePage932(text);
}

}  // namespace

// The window's position and size and the broker column mapping, kept in
// "Kabuledger.ini" between runs.
class SettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TForm1> form_;

    QString iniPath() const { return dir_->filePath(QStringLiteral("Kabuledger.ini")); }
    void openForm() {
        form_ = std::make_unique<TForm1>(dir_->path());
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void closeForm() {
        form_->close();
        form_.reset();
    }
    // Places the window so that its outer bounds, frame included, are `outer`.
    void setOuterBounds(const QRect& outer) {
        const QSize frame = form_->frameGeometry().size() - form_->size();
        form_->move(outer.topLeft());
        form_->resize(outer.size() - frame);
        QTRY_COMPARE(form_->frameGeometry(), outer);
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup() {
        form_.reset();
        dir_.reset();
    }

    void theFirstCloseWritesTheWholeFile() {
        openForm();
        QCOMPARE(form_->no, 4);
        QCOMPARE(form_->haitou, 35);
        setOuterBounds(QRect(120, 80, 846, 559));
        closeForm();
        QCOMPARE(readBytes(iniPath()), firstRunFile(QRect(120, 80, 846, 559)));
    }

    void geometryAndMappingSurviveRestarts() {
        writeBytes(iniPath(),
                   textio::EncodeCodePage932(QStringLiteral(
                       "; edited by hand\r\n[form]\r\nposition.x = 200 \r\nposition.y=150\r\n"
                       "SIZE.XSize=700\r\nSIZE.YSize=450\r\n[SBI]\r\n銘柄No=0x0A\r\n"
                       "銘柄= 7 \r\n保有株数=abc\r\n")));
        openForm();
        QCOMPARE(form_->no, 10);
        QCOMPARE(form_->name, 7);
        QCOMPARE(form_->kabusu, 8);  // not an integer: the default
        QTRY_COMPARE(form_->frameGeometry(), QRect(200, 150, 700, 450));

        setOuterBounds(QRect(60, 40, 900, 600));
        for (int run = 0; run < 10; ++run) {
            closeForm();
            openForm();
            QTRY_COMPARE(form_->frameGeometry(), QRect(60, 40, 900, 600));
        }
        closeForm();
        const QString text = textio::DecodeText(readBytes(iniPath()));
        QVERIFY2(text.startsWith(QStringLiteral("[form]\r\nposition.x=60\r\nposition.y=40\r\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("銘柄No=10\r\n")), qPrintable(text));
    }

    void aHandEditedMappingDecidesWhatTheImportReads() {
        writeBytes(iniPath(),
                   textio::EncodeCodePage932(QStringLiteral("[SBI]\r\n銘柄No=1\r\n銘柄=0\r\n")));
        QStringList fields;
        for (int i = 0; i < 40; ++i)
            fields << QStringLiteral("f%1").arg(i);
        const QString exportPath = dir_->filePath(QStringLiteral("export.csv"));
        writeBytes(exportPath, ("header\r\n" + fields.join(u',') + "\r\n").toUtf8());

        openForm();
        NextFileDialog dialog(exportPath);
        QTest::mouseClick(form_->findChild<QWidget*>(QStringLiteral("ReadCsvBtn")), Qt::LeftButton);
        QVERIFY(dialog.shown());
        const holdings::HoldingsGrid& grid = form_->findChild<StringGridView*>()->grid();
        QCOMPARE(grid.Cells(1, 1), QStringLiteral("f1"));   // 銘柄No
        QCOMPARE(grid.Cells(2, 1), QStringLiteral("f0"));   // 銘柄
        QCOMPARE(grid.Cells(3, 1), QStringLiteral("f8"));   // 保有株数, the default
        QCOMPARE(grid.Cells(5, 1), QStringLiteral("f35"));  // 予想1株配当, the default
    }

    void aSettingsFileThatCannotBeWrittenIsReportedOnceAndTheWindowCloses() {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Kabuledger.ini")));  // a folder in the way
        openForm();
        NextMessageBox first(NextMessageBox::pressOk());
        form_->close();
        QVERIFY(first.seen().shown);
        QCOMPARE(first.seen().text,
                 errorBoxText(textio::CannotCreateError(iniPath(), EISDIR).message()));
        // A second box would block here: the window closes after the first.
        QVERIFY(!form_->isVisible());
    }

    // The message of a file that cannot be decoded names no file: the details do.
    void aSettingsFileThatCannotBeDecodedStopsTheStartNamingTheFile() {
        writeBytes(iniPath(), "\xEF\xBB\xBF[FORM]\r\nPOSITION.X=\xC3\x28\r\n");
        NextMessageBox answer(NextMessageBox::pressOk());
        const std::unique_ptr<TForm1> form = createMainWindow(dir_->path());
        QVERIFY(!form);
        QVERIFY(answer.seen().shown);
        QCOMPARE(answer.seen().title, QStringLiteral("アプリケーションエラー"));
        QCOMPARE(answer.seen().text, textio::MalformedUtf8Message());
        QCOMPARE(answer.seen().detailedText, QDir(iniPath()).absolutePath());
        QCOMPARE(answer.seen().icon, QMessageBox::Critical);
    }

    void aSettingsFileThatCannotBeReadStopsTheStart() {
        writeBytes(iniPath(), "[FORM]\r\n");
        QVERIFY(QFile::setPermissions(iniPath(), QFileDevice::Permissions()));
        QVERIFY(QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                        QFileDevice::ReadOther |
                                                        QFileDevice::ExeOther));
        const QString result = textio::test::runInChild([this] {
            if (!textio::test::dropRootPrivileges())
                return QStringLiteral("could not drop privileges");
            try {
                TForm1 form(dir_->path());
                return QStringLiteral("the window was built");
            } catch (const textio::UserError& e) {
                return e.message();
            }
        });
        QFile::setPermissions(
            dir_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(result, textio::CannotOpenError(iniPath(), EACCES).message());
    }
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
