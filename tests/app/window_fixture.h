#pragma once

// Header only, on purpose: click() must be compiled in the test's own file, so that a
// test that defines QTEST_QPA_MOUSE_HANDLING before its first Qt header clicks through
// the window system (import_by_keyboard_test).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "file_dialog_answer.h"
#include "holdings/holdings_grid.h"
#include "main_window.h"
#include "message_box_answer.h"
#include "string_grid_view.h"

// Writes `bytes` to the file at `path`, replacing it; fails the test when it cannot.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The bytes of the file at `path`, or "<cannot read PATH>" when it is missing or cannot
// be read, so that a missing file never passes for an empty one.
inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + QFile::encodeName(path) + '>';
    return file.readAll();
}

// The fields of a broker export line that the default column mapping reads: the code,
// the name, the shares, the price and the dividend per share.
inline constexpr int kDefaultExportPositions[] = {4, 5, 8, 10, 35};

// A line of a broker export: `fields` fields "f0", "f1", ..., the first of
// kDefaultExportPositions set to the texts of `mapped`, in that order (up to five; an
// empty list sets none). A position at or past `fields` is left out, so that the line
// lacks it, as a total line does.
inline QString exportLine(const QStringList& mapped, int fields = 40) {
    QStringList line;
    for (int i = 0; i < fields; ++i)
        line << QStringLiteral("f%1").arg(i);
    for (qsizetype i = 0; i < mapped.size() && i < std::ssize(kDefaultExportPositions); ++i) {
        if (kDefaultExportPositions[i] < fields)
            line[kDefaultExportPositions[i]] = mapped[i];
    }
    return line.join(u',');
}

// exportLine() of bytes, for exports that are no text: each byte of `mapped` is kept as
// it is, NUL bytes included.
inline QByteArray exportLineBytes(const QList<QByteArray>& mapped, int fields = 40) {
    QStringList asLatin1;  // one character per byte, so that the bytes come back unchanged
    for (const QByteArray& bytes : mapped)
        asLatin1 << QString::fromLatin1(bytes);
    return exportLine(asLatin1, fields).toLatin1();
}

// The start of every window test: a fresh temporary folder as the window's data folder,
// the window opened over it like the program opens it, its controls found and clicked
// by object name. The user's folders (XDG_DATA_HOME, XDG_CONFIG_HOME; on Windows
// APPDATA), where the window
// keeps its files when the data folder is no place for them, point into a second fresh
// folder, so that no test reads or writes the real home folder. The next dialog a click
// opens is answered by a NextMessageBox or NextFileDialog created before the click.
//
// A test class derives from it and drives it from its own slots:
//
//     void init() { startInFreshFolder(); }
//     void cleanup() { removeWindowAndFolder(); }
class WindowFixture : public QObject {
protected:
    // For init(): destroys the last test's window, if any, and makes a new empty folder,
    // and another for the user's folders, which are not made.
    void startInFreshFolder() {
        form_.reset();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        userFolders_ = std::make_unique<QTemporaryDir>();
        QVERIFY(userFolders_->isValid());
        if (!savedVariables_) {
            savedVariables_.emplace();
            for (const UserFolderVariable& v : kUserFolderVariables)
                savedVariables_->push_back(variable(v.name));
        }
        for (const UserFolderVariable& v : kUserFolderVariables)
            qputenv(v.name, QFile::encodeName(userFoldersRoot() + u'/' + QLatin1String(v.folder)));
    }

    // For cleanup(): destroys the window without closing it, gives the folder back its
    // owner's rights (a test may have taken them) and removes it with all it holds, and
    // the user's folders too, whose variables get back their values; fails the test when
    // it cannot, so that no test leaves files behind.
    void removeWindowAndFolder() {
        form_.reset();
        if (!folder_)
            return;
        QFile::setPermissions(folder_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        const QString path = folder_->path();
        QVERIFY2(folder_->remove(), qPrintable(path));
        folder_.reset();
        if (savedVariables_) {
            for (std::size_t i = 0; i < std::size(kUserFolderVariables); ++i)
                restoreVariable(kUserFolderVariables[i].name, (*savedVariables_)[i]);
            savedVariables_.reset();
        }
        const QString userPath = userFoldersRoot();
        QVERIFY2(userFolders_->remove(), qPrintable(userPath));
        userFolders_.reset();
    }

    // The data folder and the files in it.
    QString dataDir() const { return folder().path(); }
    QString dataFile(const QString& name) const { return folder().filePath(name); }
    QString holdingsPath() const { return dataFile(QStringLiteral("Kabuledger.csv")); }
    QString settingsPath() const { return dataFile(QStringLiteral("Kabuledger.ini")); }
    // The user's folders and the files in them, as the window places them there.
    QString userFoldersRoot() const { return userFolders().path(); }
    QString userHoldingsPath() const {
        return userFoldersRoot() + QLatin1String(kUserHoldingsFile);
    }
    QString userSettingsPath() const {
        return userFoldersRoot() + QLatin1String(kUserSettingsFile);
    }

    // Opens the window over `dir` (default: the data folder) as the program does, in
    // place of any window open (destroyed without closing), shows it and waits until it
    // is active, so that keys typed go to it. Dialogs that opening shows are answered
    // by a NextMessageBox created before.
    void openWindow() { openWindow(dataDir()); }
    void openWindow(const QString& dir) {
        form_.reset();
        form_ = std::make_unique<TForm1>(dir);
        form_->show();
        // Without a window manager (under Xvfb) nothing else gives it the keyboard.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    // Closes the window as the user does (which writes the settings file), then
    // destroys it.
    void closeWindow() {
        form()->close();
        form_.reset();
    }
    // Destroys the window without closing it: nothing is written.
    void destroyWindow() { form_.reset(); }

    // The open window; ends the test run when none is open.
    TForm1* form() const {
        if (!form_)
            qFatal("no window is open: call openWindow() first");
        return form_.get();
    }

    // The window's control named `objectName`, of type T; ends the test run naming the
    // control when there is none.
    template <typename T = QWidget>
    T* control(const QString& objectName) const {
        T* widget = form()->findChild<T*>(objectName);
        if (!widget)
            qFatal("the window has no %s named \"%s\"", T::staticMetaObject.className(),
                   qPrintable(objectName));
        return widget;
    }
    StringGridView* gridView() const {
        return control<StringGridView>(QStringLiteral("StringGrid1"));
    }
    holdings::HoldingsGrid& grid() const { return gridView()->grid(); }

    // Clicks the control named `objectName` (a toolbar button) with the left button.
    void click(const QString& objectName) {
        QTest::mouseClick(control(objectName), Qt::LeftButton);
    }

private:
    // The variables that name the user's folders, and where each points.
    struct UserFolderVariable {
        const char* name;
        const char* folder;
    };
#ifdef _WIN32
    // Windows keeps both files in %APPDATA%\Kabuledger.
    static constexpr UserFolderVariable kUserFolderVariables[] = {{ "APPDATA", "data" }};
    static constexpr char kUserHoldingsFile[] = "/data/Kabuledger/Kabuledger.csv";
    static constexpr char kUserSettingsFile[] = "/data/Kabuledger/Kabuledger.ini";
#else
    static constexpr UserFolderVariable kUserFolderVariables[] = {{"XDG_DATA_HOME", "data"},
                                                                  {"XDG_CONFIG_HOME", "config"}};
    static constexpr char kUserHoldingsFile[] = "/data/kabuledger/Kabuledger.csv";
    static constexpr char kUserSettingsFile[] = "/config/kabuledger/Kabuledger.ini";
#endif

    static std::optional<QByteArray> variable(const char* name) {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    static void restoreVariable(const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    const QTemporaryDir& folder() const {
        if (!folder_)
            qFatal("no data folder: call startInFreshFolder() from init()");
        return *folder_;
    }
    const QTemporaryDir& userFolders() const {
        if (!userFolders_)
            qFatal("no user folders: call startInFreshFolder() from init()");
        return *userFolders_;
    }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QTemporaryDir> userFolders_;
    // The variables as they were before the first test changed them.
    std::optional<std::vector<std::optional<QByteArray>>> savedVariables_;
    // Declared after the folder: destroyed before it.
    std::unique_ptr<TForm1> form_;
};
