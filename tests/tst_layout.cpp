// SPDX-License-Identifier: BSD-3-Clause
// The picture's layout in its child process: whatever the work does in the
// child (crash, spin, eat memory), the caller gets an answer within its
// limits and no child or file is left; and every drawing of the fuzz corpus
// (which holds diagrams that once took the tool down inside the layout
// library) gives a picture or a clean refusal, never a signal.
#include "QtPrinters.h"
#include "ReportPage.h"
#include "picture/LayoutProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// No child of this process is left, running or unreaped.
bool noChildLeft()
{
    int nStatus = 0;
    // With WNOHANG, waitpid gives 0 while a child still runs and a process id for one that ended
    // unreaped; just ECHILD means there is none. The call reaps what it finds, so a second call
    // could hide a leftover: ask once after each run. errno is valid only because the failure is
    // tested first.
    return ::waitpid(-1, &nStatus, WNOHANG) < 0 && errno == ECHILD;
}

struct SIsolatedRow
{
    const char* pName;
    // Fills the output and returns true, or fills the reason and returns false.
    std::function<bool(QByteArray*, QString*)> work;
    SLayoutLimits limits;
    ELayoutEnd eEnd;
    const char* pText; // in the text or the output
};

void PrintTo(const SIsolatedRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class LayoutProcessTest : public ::testing::TestWithParam<SIsolatedRow>
{ };

TEST_P(LayoutProcessTest, EndsAreToldAndNoChildIsLeft)
{
    const SIsolatedRow& row = GetParam();
    QElapsedTimer timer;
    timer.start();
    QByteArray baOut;
    QString strText;
    const ELayoutEnd eEnd = runIsolated(row.work, row.limits, &baOut, &strText);
    EXPECT_EQ(int(eEnd), int(row.eEnd)) << strText.toStdString();
    // A finished run has its mark in the output, the others in the text told to the caller, so one
    // column of the table serves both.
    EXPECT_TRUE(strText.contains(QLatin1String(row.pText)) || baOut.contains(row.pText)) << strText.toStdString();
    // Compared both ways: a finished run must have output, and one that ended in another way must
    // have none, not even a part.
    EXPECT_EQ(eEnd == ELayoutEnd::Done, !baOut.isEmpty()) << "output only from a run that finished";
    // The run's own limit plus two seconds for starting and clearing up: 0.2 s allows 2200 ms.
    EXPECT_LT(timer.elapsed(), qint64(row.limits.dSeconds * 1000) + 2000) << "within its time";
    EXPECT_TRUE(noChildLeft());
}

// Sets the two limits the rows vary; other fields keep their defaults.
SLayoutLimits limits(double dSeconds, int nMegabytes = 256)
{
    SLayoutLimits limits;
    limits.dSeconds = dSeconds;
    limits.nMegabytes = nMegabytes;
    return limits;
}

INSTANTIATE_TEST_SUITE_P(Rows, LayoutProcessTest,
    ::testing::Values(SIsolatedRow{"Done",
                          [](QByteArray* pOut, QString*) {
                              *pOut = "<svg/>";
                              return true;
                          },
                          limits(10), ELayoutEnd::Done, "<svg/>"},
        // More than a pipe holds at once: the parent reads while the child writes.
        SIsolatedRow{"LargeOutput",
            [](QByteArray* pOut, QString*) {
                *pOut = QByteArray(8 << 20, 'x') + "end";
                // Eight megabytes and an end mark: "xend" is found just when the last bytes
                // arrived too.
                return true;
            },
            limits(10), ELayoutEnd::Done, "xend"},
        SIsolatedRow{"Refused",
            [](QByteArray*, QString* pWhy) {
                *pWhy = QStringLiteral("no such layout");
                return false;
            },
            limits(10), ELayoutEnd::Refused, "no such layout"},
        SIsolatedRow{"Aborts",
            [](QByteArray*, QString*) {
                // The output must be empty after a crash, so this line can meet the row's
                // expectation only through the text: what the child wrote to stderr has to reach
                // the caller.
                std::fputs("free(): double free detected\n", stderr);
                std::abort();
                // Never reached, but it gives the lambda its bool result; without a return
                // statement it would be void and not fit the function type.
                return true;
            },
            limits(10), ELayoutEnd::Crashed, "free(): double free detected"},
        SIsolatedRow{"Segfaults",
            [](QByteArray*, QString*) {
                std::raise(SIGSEGV);
                return true;
            },
            limits(10), ELayoutEnd::Crashed, ::strsignal(SIGSEGV)},
        SIsolatedRow{"ExitsEarly",
            [](QByteArray*, QString*) {
                // An orderly exit still counts as a crash, since the work ended the process before
                // giving its answer.
                std::exit(3);
                return true;
            },
            limits(10), ELayoutEnd::Crashed, "exit status 3"},
        SIsolatedRow{"Spins",
            [](QByteArray*, QString*) {
                // The volatile counter makes each turn a visible access, so the compiler may not
                // drop the loop as one without effect.
                for (volatile int i = 0;; i = i + 1) { }
                return true;
            },
            limits(0.2), ELayoutEnd::TimedOut, "0.2"},
        // Output half written when the time is up: nothing of it is kept.
        SIsolatedRow{"SpinsAfterWriting",
            [](QByteArray*, QString*) {
                std::fputs("working\n", stderr);
                ::sleep(30);
                // The sleep is a hundred times the limit of 0.3 s, so the run is stopped long
                // before this.
                return true;
            },
            limits(0.3), ELayoutEnd::TimedOut, "0.3"},
        SIsolatedRow{"EatsMemory",
            [](QByteArray* pOut, QString*) {
                // The vector keeps each chunk alive, so the sizes add up: 64 chunks of 16 MB are 1
                // GB, against a limit of 64 MB. Each chunk is filled, so its memory is really
                // used.
                std::vector<QByteArray> vecChunk;
                for (int i = 0; i < 64; ++i)
                    vecChunk.emplace_back(16 << 20, char(i));
                *pOut = "all allocated";
                return true;
            },
            limits(10, 64), ELayoutEnd::OutOfMemory, "64"}),
    [](const ::testing::TestParamInfo<SIsolatedRow>& info) { return info.param.pName; });

// Does nothing, but has to be there: by default SIGALRM ends the process, and an ignored signal
// would not interrupt a wait.
void onAlarm(int) { }

TEST(LayoutProcessSignalTest, AHostsTimerDoesNotCutTheRunShort)
{
    // A host whose timer interrupts every wait (as a fuzzer's does).
    struct sigaction action
    { };
    struct sigaction previous
    { };
    action.sa_handler = onAlarm;
    // The flags stay 0 from the initialisation. Without SA_RESTART an interrupted wait or read
    // returns with EINTR, which is the case this test needs.
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
    // The times are seconds and microseconds: a first tick after 2 ms and one each 2 ms from then
    // on.
    const itimerval every{{0, 2000}, {0, 2000}};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &every, nullptr), 0);
    QByteArray baOut;
    QString strText;
    const ELayoutEnd eEnd = runIsolated(
        [](QByteArray* pOut, QString*) {
            // At least 300 ms of waiting in all, long enough for well over a hundred ticks to
            // reach the parent.
            for (int i = 0; i < 30; ++i)
                ::usleep(10000); // the timer is not the child's
            *pOut = QByteArray(1 << 20, 'x');
            // The megabyte written after the wait has the parent reading under the ticks too, not
            // just waiting.
            return true;
        },
        limits(10), &baOut, &strText);
    // A zero time stops the timer. It has to stop before the old handler comes back: a tick under
    // the default action would end the whole test program.
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(int(eEnd), int(ELayoutEnd::Done)) << strText.toStdString();
    EXPECT_EQ(baOut.size(), 1 << 20);
    EXPECT_TRUE(noChildLeft());
}

// The exit status of @p body run in a forked copy of this process, so that
// what it changes (signal actions, limits, being stopped) stays there.
int inForkedCopy(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
        _exit(body());
    int nStatus = 0;
    while (::waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// A parent that ignores SIGCHLD (a server's habit, inherited through exec)
// would have the kernel reap the child before its end is seen.
TEST(LayoutProcessSignalTest, SigchldIgnoredByTheHostStillGivesTheAnswer)
{
    const int nEnd = inForkedCopy([] {
        struct sigaction ignore
        { };
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGCHLD, &ignore, nullptr);
        QByteArray baOut;
        QString strText;
        const ELayoutEnd eEnd = runIsolated(
            [](QByteArray* pOut, QString*) {
                ::usleep(50000);
                *pOut = "drawn";
                return true;
            },
            limits(5), &baOut, &strText);
        struct sigaction after
        { };
        ::sigaction(SIGCHLD, nullptr, &after);
        if (after.sa_handler != SIG_IGN)
            return 90; // the host's action is put back
        return eEnd == ELayoutEnd::Done && baOut == "drawn" ? 0 : 10 + int(eEnd);
    });
    EXPECT_EQ(nEnd, 0) << "10 + the end told, or 90: SIGCHLD not put back";
}

// A host stopped while its layout runs (Ctrl-Z, SIGSTOP) and continued
// later: the time it stood still is not the layout's.
TEST(LayoutProcessSignalTest, AStoppedHostIsNotToldItTookTooLong)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        QByteArray baOut;
        QString strText;
        const ELayoutEnd eEnd = runIsolated(
            [](QByteArray* pOut, QString*) {
                ::usleep(400000);
                *pOut = "drawn";
                return true;
            },
            limits(1), &baOut, &strText);
        _exit(eEnd == ELayoutEnd::Done ? 0 : 10 + int(eEnd));
    }
    ::usleep(100000);
    ASSERT_EQ(::kill(pid, SIGSTOP), 0); // the host only; its layout goes on
    ::usleep(2500000);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    int nStatus = 0;
    while (::waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) { }
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0) << "10 + the end told (" << 10 + int(ELayoutEnd::TimedOut) << ": timed out)";
}

// Under a limit the process had before (ulimit -v), running out of memory
// names that limit, not the layout's own budget.
TEST(LayoutProcessLimitTest, TheProcesssOwnMemoryLimitIsNamed)
{
    if (sanitized())
        GTEST_SKIP() << "the sanitizers reserve more address space than any such limit";
    const int nEnd = inForkedCopy([] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return 80;
        const rlim_t nInUse =
            rlim_t(statm.readLine().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
        const rlim_t nLimit = ((nInUse >> 20) + 200) << 20; // 200 MB more than in use, whole megabytes
        const rlimit limit{nLimit, nLimit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            return 81;
        QByteArray baOut;
        QString strText;
        const ELayoutEnd eEnd = runIsolated(
            [](QByteArray* pOut, QString*) {
                std::vector<QByteArray> vecChunk;
                for (int i = 0; i < 64; ++i)
                    vecChunk.emplace_back(16 << 20, char(i));
                *pOut = "all allocated";
                return true;
            },
            limits(10, 1024), &baOut, &strText);
        if (eEnd != ELayoutEnd::OutOfProcessMemory)
            return 10 + int(eEnd);
        return strText == QString::number(qulonglong(nLimit >> 20)) ? 0 : 82;
    });
    EXPECT_EQ(nEnd, 0) << "10 + the end told, or 82: another limit named";
}

// ---------------------------------------------------------------------------
//  Every drawing of the fuzz corpus, through the tool as a user runs it
// ---------------------------------------------------------------------------

std::vector<std::string> corpus()
{
    std::vector<std::string> vecName;
    for (const QString& strFile :
        QDir(QStringLiteral(BLOCKORDER_CORPUS)).entryList({QStringLiteral("*.json")}, QDir::Files))
        vecName.push_back(strFile.toStdString());
    return vecName;
}

// Test names may hold only letters, digits and underscores, so the ending and other characters go:
// "tank-level.json" becomes "tanklevel". Two corpus files that differ just in the dropped
// characters would get the same name, which is not allowed.
std::string testName(const std::string& strFile)
{
    std::string strName;
    for (const char c : strFile.substr(0, strFile.rfind('.')))
        if (std::isalnum(static_cast<unsigned char>(c)))
            strName += c;
    return strName;
}

class PictureCorpusTest : public ::testing::TestWithParam<std::string>
{ };

TEST_P(PictureCorpusTest, DrawnOrRefusedNeverASignal)
{
    QTemporaryDir tmp; // the layout writes no file: TMPDIR stays empty
    ASSERT_TRUE(tmp.isValid());
    const QString strFile = QStringLiteral(BLOCKORDER_CORPUS "/") + QString::fromStdString(GetParam());
    for (const char* pFormat : {"svg", "html"}) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), tmp.path());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(BLOCKORDER_TOOL),
            {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"), QLatin1String(pFormat),
                QStringLiteral("--algebraic-loops=ignore"), strFile});
        ASSERT_TRUE(tool.waitForFinished(60000));
        const QString strErr = QString::fromUtf8(tool.readAllStandardError());
        const QByteArray baOut = tool.readAllStandardOutput();
        ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit)
            << pFormat << ": ended by a signal: " << strErr.toStdString();
        if (tool.exitCode() == 2) {
            EXPECT_TRUE(baOut.isEmpty()) << pFormat;
            EXPECT_EQ(strErr.count(QLatin1Char('\n')), 1) << pFormat << ": one line: " << strErr.toStdString();
            // The program's message, or the reader's at its place in the file.
            EXPECT_TRUE(
                strErr.startsWith(QLatin1String("blockorder: ")) || strErr.startsWith(strFile + QLatin1Char(':')))
                << strErr.toStdString();
        } else {
            EXPECT_LE(tool.exitCode(), 1) << pFormat << ": " << strErr.toStdString();
            EXPECT_TRUE(baOut.contains("<svg")) << pFormat << ": these diagrams are small enough to draw";
            EXPECT_TRUE(strErr.isEmpty()) << strErr.toStdString();
        }
    }
    EXPECT_TRUE(QDir(tmp.path()).isEmpty()) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Corpus, PictureCorpusTest, ::testing::ValuesIn(corpus()),
    [](const ::testing::TestParamInfo<std::string>& info) { return testName(info.param); });

// ---------------------------------------------------------------------------
//  The limits forced low, through the tool
// ---------------------------------------------------------------------------

struct SLimitRow
{
    const char* pName;
    // Put between the format and the file name on the command line.
    QStringList listArgs;
    // The bare reason, without prefix or full stop: the error line and the page's notice each put
    // their own words around it.
    const char* pReason;
};

void PrintTo(const SLimitRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class PictureLimitTest : public ::testing::TestWithParam<SLimitRow>
{ };

TEST_P(PictureLimitTest, SvgExitsTwoAndThePageSaysWhy)
{
    const SLimitRow& row = GetParam();
    const QString strExample = QStringLiteral(BLOCKORDER_CORPUS "/tank-level.json");
    for (const char* pFormat : {"svg", "html"}) {
        QProcess tool;
        tool.start(QStringLiteral(BLOCKORDER_TOOL),
            QStringList{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"), QLatin1String(pFormat)}
                + row.listArgs + QStringList{strExample});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
        const QString strErr = QString::fromUtf8(tool.readAllStandardError());
        const QString strOut = QString::fromUtf8(tool.readAllStandardOutput());
        if (QLatin1String(pFormat) == QLatin1String("svg")) {
            EXPECT_EQ(tool.exitCode(), 2);
            EXPECT_EQ(strErr, QStringLiteral("blockorder: %1\n").arg(QLatin1String(row.pReason)));
            EXPECT_TRUE(strOut.isEmpty());
        } else {
            EXPECT_EQ(tool.exitCode(), 0) << strErr.toStdString();
            EXPECT_TRUE(strOut.contains(
                QStringLiteral("<p class=\"notice\">No picture: %1.</p>").arg(QLatin1String(row.pReason))))
                << strOut.left(2000).toStdString();
            EXPECT_FALSE(strOut.contains(QLatin1String("<svg")));
            EXPECT_EQ(pageData(strOut).value(QLatin1String("rows")).toArray().size(), 9) << "the table stays";
        }
    }
}

// The processes whose command line holds @p strMark.
int processesWith(const QString& strMark)
{
    // Reads /proc, so it works on Linux only. The calling test does not count itself as long as
    // the mark is not on its own command line.
    int nCount = 0;
    for (const QString& strPid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(strPid));
        // Process directories have numeric names. The test for a digit also leaves out "self",
        // which leads to the caller once more. A process may end between the listing and the
        // opening; it is then skipped.
        if (!strPid.at(0).isDigit() || !file.open(QIODevice::ReadOnly))
            continue;
        // The arguments are separated by NUL bytes; made into spaces, the line can be searched as
        // one text. A process that ended but is not yet reaped has an empty line and does not
        // count.
        if (QString::fromLocal8Bit(file.readAll().replace('\0', ' ')).contains(strMark))
            ++nCount;
    }
    return nCount;
}

TEST(PictureLimitTest, AToolThatIsKilledTakesItsLayoutAlong)
{
    // A comb: IN feeds each of 140 blocks in a chain; its layout takes seconds.
    QByteArray baDiagram = R"({"blocks":[{"id":"IN","type":"input","properties":{"InputKeyId":"AI"}})";
    QByteArray baWires;
    // Block 1 gets IN on both inputs; block i after it gets block i - 1 on input 0 and IN on input
    // 1. That makes 280 wires, 140 of them from IN.
    for (int i = 1; i <= 140; ++i) {
        baDiagram += ",{\"id\":\"B" + QByteArray::number(i) + "\",\"type\":\"sum\",\"inPorts\":2}";
        baWires += QByteArray(i > 1 ? "," : "") + "{\"from\":\""
            + (i == 1 ? QByteArray("IN") : "B" + QByteArray::number(i - 1)) + "\",\"to\":\"B" + QByteArray::number(i)
            + "\",\"inPort\":0},{\"from\":\"IN\",\"to\":\"B" + QByteArray::number(i) + "\",\"inPort\":1}";
    }
    baDiagram += "],\"wires\":[" + baWires + "]}";
    QTemporaryDir dir;
    // The path lies in a fresh temporary directory, so as a mark it matches no process of another
    // run.
    const QString strFile = dir.filePath(QStringLiteral("killed-tool-comb.json"));
    QFile file(strFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(baDiagram);
    // Closed before the tool starts, so that the buffered text is in the file when the tool reads
    // it.
    file.close();

    QProcess tool;
    // A limit of 60 s, far beyond the waits below, so that the time limit cannot be what ends the
    // layout.
    tool.start(QStringLiteral(BLOCKORDER_TOOL),
        {QStringLiteral("-f"), QStringLiteral("svg"), QStringLiteral("--layout-timeout=60"), strFile});
    ASSERT_TRUE(tool.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    // The child shows the same command line as the tool, so two matches mean that the layout
    // process has started. Killing the tool earlier would test nothing.
    while (processesWith(strFile) < 2 && timer.elapsed() < 10000)
        ::usleep(10000);
    ASSERT_EQ(processesWith(strFile), 2) << "the tool and its layout";
    // kill() sends SIGKILL, which cannot be caught: the tool gets no chance to stop its child
    // itself, so the child has to end by other means.
    tool.kill();
    ASSERT_TRUE(tool.waitForFinished(10000));
    // Well before the layout would have finished by itself (seconds).
    QElapsedTimer afterKill;
    afterKill.start();
    // The end of the child may come a moment after the tool's, so it is given up to one second.
    while (processesWith(strFile) > 0 && afterKill.elapsed() < 1000)
        ::usleep(10000);
    EXPECT_EQ(processesWith(strFile), 0) << "no layout left running";
}

struct SToolEnd
{
    int nExit = -1;
    QByteArray baOut;
    QString strErr;
};

// The tool on tank-level in @p pFormat, by bash after @p strSetup.
SToolEnd drawTankLevel(const char* pFormat, const QString& strSetup, const QProcessEnvironment& environment)
{
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("/bin/bash"), // dash does not pass on an ignored SIGCHLD
        {QStringLiteral("-c"), strSetup + QStringLiteral(" exec \"$0\" --lang en -f \"$1\" \"$2\""),
            QStringLiteral(BLOCKORDER_TOOL), QLatin1String(pFormat),
            QStringLiteral(BLOCKORDER_CORPUS "/tank-level.json")});
    SToolEnd end;
    if (!shell.waitForFinished(60000) || shell.exitStatus() != QProcess::NormalExit)
        return end;
    end.nExit = shell.exitCode();
    end.baOut = shell.readAllStandardOutput();
    end.strErr = QString::fromUtf8(shell.readAllStandardError());
    return end;
}

TEST(PictureHostTest, SigchldIgnoredThroughExecStillDraws)
{
    for (const char* pFormat : {"svg", "html"}) {
        const SToolEnd end =
            drawTankLevel(pFormat, QStringLiteral("trap '' CHLD;"), QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(end.nExit, 0) << pFormat << ": " << end.strErr.toStdString();
        EXPECT_EQ(end.baOut.count("data-block-id="), 9) << pFormat << ": each of the 9 blocks drawn";
    }
}

// Graphviz takes another SVG renderer where its own cannot be loaded (near
// the memory limit, or a broken install, as here: a plugin directory
// without the core plugin); that SVG has no group per block, so it is a
// failure, never a picture.
TEST(PictureHostTest, AnotherRendererIsAFailureNotAPicture)
{
    const QString strDot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    if (strDot.isEmpty())
        GTEST_SKIP() << "Graphviz's dot is not installed";
    QTemporaryDir plugins;
    ASSERT_TRUE(plugins.isValid());
    for (const char* pPlugin : {"libgvplugin_pango.so.6", "libgvplugin_dot_layout.so.6"})
        ASSERT_TRUE(QFile::link(QStringLiteral(BLOCKORDER_GRAPHVIZ_PLUGINS "/") + QLatin1String(pPlugin),
            plugins.filePath(QLatin1String(pPlugin))));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GVBINDIR"), plugins.path());
    QProcess configure; // the directory's plugin list, as Graphviz writes it
    configure.setProcessEnvironment(environment);
    configure.start(strDot, {QStringLiteral("-c")});
    ASSERT_TRUE(configure.waitForFinished(60000));
    ASSERT_TRUE(QFile::exists(plugins.filePath(QStringLiteral("config6a"))));

    const SToolEnd svg = drawTankLevel("svg", QString(), environment);
    EXPECT_EQ(svg.nExit, 2) << svg.baOut.left(300).toStdString();
    EXPECT_TRUE(svg.baOut.isEmpty());
    EXPECT_EQ(svg.strErr,
        QStringLiteral("blockorder: Graphviz could not render the graph: renderer for svg:svg:core is unavailable\n"));
    const SToolEnd page = drawTankLevel("html", QString(), environment);
    EXPECT_EQ(page.nExit, 0) << page.strErr.toStdString();
    EXPECT_FALSE(page.baOut.contains("<svg"));
    EXPECT_TRUE(page.baOut.contains("<p class=\"notice\">No picture: Graphviz could not render the graph"));
}

INSTANTIATE_TEST_SUITE_P(Rows, PictureLimitTest,
    ::testing::Values(
        SLimitRow{"Timeout", {QStringLiteral("--layout-timeout=0.001")},
            "the layout ran past its time limit of 0.001 s and was stopped (a longer --layout-timeout may draw it)"},
        SLimitRow{"Memory", {QStringLiteral("--layout-memory"), QStringLiteral("24")},
            "the layout needed more than 24 MB of memory and was stopped (see --layout-memory)"}),
    [](const ::testing::TestParamInfo<SLimitRow>& info) { return info.param.pName; });

} // namespace
