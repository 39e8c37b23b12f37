// Kills kabuledger-cli, and a program that saves the way the window does, with SIGKILL at
// random moments while they work on a large table: after every kill the holdings file is
// byte for byte the old one or the new one, and nothing else is left beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/file_bytes.h"
#include "textio/code_page_932.h"

extern char** environ;

namespace {

const QString kCli = QStringLiteral(KABULEDGER_CLI_PATH);
const QString kWindowSave = QStringLiteral(KABULEDGER_WINDOW_SAVE_PATH);

// Rows enough that writing the table takes a good part of each run; kills enough that
// every stage of a run is hit many times over, within a few seconds a step.
constexpr int kRows = KABULEDGER_KILL_TEST_ROWS;
constexpr int kKillsPerStep = 75;

using Clock = std::chrono::steady_clock;

// A run of a program whose standard output and error go to one pipe.
class ProgramRun {
public:
    ProgramRun(const QString& program, const QStringList& arguments) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        std::vector<QByteArray> words{QFile::encodeName(program)};
        for (const QString& argument : arguments)
            words.push_back(argument.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = out[0];
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid_ > 0 && output_ >= 0; }
    void kill() const { ::kill(pid_, SIGKILL); }

    // Reads the output to its end, which comes only once every process that holds it has
    // ended: the program and any process it started. Then waits for the program and
    // returns its wait status.
    int finish(QByteArray* output = nullptr) {
        char buffer[4096];
        for (ssize_t got; (got = ::read(output_, buffer, sizeof buffer)) != 0;) {
            if (got > 0 && output)
                output->append(buffer, got);
            if (got < 0 && errno != EINTR)
                break;
        }
        ::close(output_);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// A step of a user's on the holdings file: the program and its arguments, and the file
// it starts from.
struct Step {
    std::string what;
    QString program;
    QStringList arguments;
    QByteArray old;
};

// An export of the broker's, in code page 932, with a holding per line at the default
// positions: code 4, name 5, shares 8, price 10 (with a thousands separator), dividend 35.
QByteArray largeExport(int rows) {
    const QByteArray names[] = {textio::encodeCodePage932(u"トヨタ自動車"),
                                textio::encodeCodePage932(u"日本電信電話"),
                                textio::encodeCodePage932(u"三菱ＵＦＪ"), "Sony"};
    QByteArray bytes = textio::encodeCodePage932(u"口座,区分,市場,日付,銘柄コード,銘柄名称") +
                       QByteArray(",--").repeated(31) + "\r\n";
    for (int i = 1; i <= rows; ++i) {
        QByteArray line = "A,B,C,D," + QByteArray::number(1000 + i % 8999) + "," + names[i % 4] +
                          ",--,--," + QByteArray::number(100 * (1 + i % 37)) + ",--,\"" +
                          QByteArray::number(1 + i % 9) + "," + QByteArray::number(100 + i % 900) +
                          "\"";
        line += QByteArray(",--").repeated(24);
        bytes += line + "," + QByteArray::number((i % 41) * 5) + ",\r\n";
    }
    return bytes;
}

class KillDuringSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("table")));
        writeBytes(exportPath(), largeExport(kRows));
    }

    QString exportPath() const { return dir_.filePath(QStringLiteral("export.csv")); }
    QString holdings() const { return dir_.filePath(QStringLiteral("table/Kabuledger.csv")); }
    // Everything in the holdings file's folder, names joined by commas.
    std::string besideTheFile() const {
        return QDir(dir_.filePath(QStringLiteral("table")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .join(u',')
            .toStdString();
    }

    // Runs the step to its end from its old file; returns the new file.
    QByteArray completed(const Step& step) {
        writeBytes(holdings(), step.old);
        ProgramRun run(step.program, step.arguments);
        EXPECT_TRUE(run.started()) << step.what;
        QByteArray output;
        const int status = run.finish(&output);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << step.what << ": " << output.toStdString();
        return readBytes(holdings());
    }

    // How long a whole run of the step takes here and now, the longest of three.
    Clock::duration runTime(const Step& step) {
        Clock::duration longest{};
        for (int i = 0; i < 3; ++i) {
            writeBytes(holdings(), step.old);
            const Clock::time_point start = Clock::now();
            ProgramRun run(step.program, step.arguments);
            run.finish();
            longest = std::max(longest, Clock::now() - start);
        }
        return longest;
    }

    // Kills runs of the step at moments spread evenly over a whole run; after each, the
    // file must be the old or the new one and alone in its folder.
    void killAtRandomMoments(const Step& step, std::mt19937& random) {
        const QByteArray fresh = completed(step);
        ASSERT_NE(fresh, step.old) << step.what;
        const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(runTime(step));
        std::uniform_int_distribution<long> moment(0, whole.count());
        int old = 0, renewed = 0, endedBefore = 0;
        for (int kill = 0; kill < kKillsPerStep; ++kill) {
            writeBytes(holdings(), step.old);
            ProgramRun run(step.program, step.arguments);
            ASSERT_TRUE(run.started());
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            run.kill();
            const int status = run.finish();
            if (!WIFSIGNALED(status))
                ++endedBefore;
            const QByteArray now = readBytes(holdings());
            old += now == step.old;
            renewed += now == fresh;
            ASSERT_TRUE(now == step.old || now == fresh)
                << step.what << ", kill " << kill << ": " << now.size() << " bytes, neither the "
                << step.old.size() << " of the old file nor the " << fresh.size() << " of the new";
            ASSERT_EQ(besideTheFile(), "Kabuledger.csv") << step.what << ", kill " << kill;
        }
        std::cout << step.what << ": " << kKillsPerStep << " kills over " << whole.count() / 1000
                  << " ms runs: " << old << " old, " << renewed << " new (" << endedBefore
                  << " of these ended before the kill)" << std::endl;
        RecordProperty(step.what + " old", old);
        RecordProperty(step.what + " new", renewed);
    }

    QTemporaryDir dir_;
};

TEST_F(KillDuringSave, TheHoldingsFileIsTheOldOrTheNewOneAfterAnyKill) {
    const QStringList file = {QStringLiteral("--file"), holdings()};
    // No settings file: the default mapping, and none is made.
    const QStringList noSettings = {QStringLiteral("--ini"),
                                    dir_.filePath(QStringLiteral("none.ini"))};
    std::mt19937 random(23);

    // Into a table of one holding, whose header's first and last cells the import keeps.
    const QByteArray small = "\xEF\xBB\xBF#,a,b,c,d,e,f,g,h,memo\r\n1,1,x,1,1,1,,,,\r\n";
    const Step import{"import", kCli, QStringList{"import", exportPath()} + file + noSettings,
                      small};
    const QByteArray imported = completed(import);
    killAtRandomMoments(import, random);

    const Step calc{"calc", kCli, QStringList{"calc"} + file, imported};
    const QByteArray calculated = completed(calc);
    killAtRandomMoments(calc, random);

    killAtRandomMoments({"sort", kCli, QStringList{"sort", "6"} + file, calculated}, random);
    // The window's way calculates the imported table too, and saves what calc saves.
    const Step window{"window save", kWindowSave, {holdings()}, imported};
    EXPECT_EQ(completed(window), calculated);
    killAtRandomMoments(window, random);
}

}  // namespace
