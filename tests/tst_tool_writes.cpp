// SPDX-License-Identifier: BSD-3-Clause
// What a write of the command-line host does where it can go wrong: files
// written in place (limits, full disks, unreadable files, two runs at once,
// memory), links planted in shared directories, standard streams by name,
// and what a file replaced by a rename keeps of its identity.
#include "QtPrinters.h"
#include "ToolFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

extern char** environ;

namespace {

// A file with a second hard link, so that it is written in place.
void makeLinked(const QString& strPath, const QByteArray& baData)
{
    writeFile(strPath, baData);
    ASSERT_EQ(::link(bytes(strPath).constData(), bytes(strPath + QStringLiteral(".link")).constData()), 0);
}

// Opens a test's directory to the other user that a case plants or runs as.
void openToAll(const QTemporaryDir& dir)
{
    ::chmod(bytes(dir.path()).constData(), 0777);
}

} // namespace

// ---------------------------------------------------------------------------
//  Files written in place: the old content kept until the new one is there
// ---------------------------------------------------------------------------

TEST(ToolInPlaceTest, FileSizeLimitRefusesBeforeAnythingChanges)
{
    // Old content past the limit (ulimit -f counts 512-byte blocks in sh):
    // neither the result nor putting it back could be written whole.
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("levels.txt"));
    const QByteArray baOld = QByteArray(8192, 'o');
    makeLinked(strPath, baOld);
    const SRun run = runShell(
        QStringLiteral("ulimit -f 8; exec \"$0\" --lang en -o \"$1\" \"$2\""), {strPath, example("tank-level")});
    EXPECT_EQ(run.nExit, 2) << run.strErr.toStdString();
    EXPECT_EQ(run.strErr,
        QStringLiteral("blockorder: cannot write %1: it would pass the file-size limit of 4096 bytes (ulimit -f)\n")
            .arg(strPath));
    EXPECT_EQ(readFile(strPath), baOld);
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("levels.txt"), QStringLiteral("levels.txt.link")}));
}

TEST(ToolInPlaceTest, UnreadableFileIsNotWrittenOver)
{
    // Nothing of it could be kept: refused, where it has content.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up a file for another user";
    QTemporaryDir dir;
    openToAll(dir);
    const QString strPath = dir.filePath(QStringLiteral("drop.txt"));
    makeLinked(strPath, kOld);
    ASSERT_EQ(::chown(bytes(strPath).constData(), kUser, kUser), 0);
    ASSERT_EQ(::chmod(bytes(strPath).constData(), 0222), 0);
    const SRun run = runAsUser(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-o"), strPath, example("tank-level")});
    EXPECT_EQ(run.nExit, 2) << run.strErr.toStdString();
    EXPECT_TRUE(run.strErr.startsWith(QStringLiteral("blockorder: cannot write %1: it must be written in place, and "
                                                     "a copy of it cannot be kept first, as it cannot be read")
                                          .arg(strPath)))
        << run.strErr.toStdString();
    EXPECT_EQ(readFile(strPath), kOld);
    // An empty one has nothing to lose.
    ::truncate(bytes(strPath).constData(), 0);
    const SRun empty = runAsUser(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-o"), strPath, example("tank-level")});
    EXPECT_EQ(empty.nExit, 0) << empty.strErr.toStdString();
    EXPECT_EQ(readFile(strPath), tableOf(example("tank-level")));
}

TEST(ToolInPlaceTest, CopyLeftByAnEndedRunIsNotWrittenOver)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("levels.txt"));
    const QString strKept = strPath + QStringLiteral(".blockorder-old");
    makeLinked(strPath, "part of a new result");
    writeFile(strKept, kOld);
    const SRun run =
        runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-o"), strPath, example("tank-level")});
    EXPECT_EQ(run.nExit, 2);
    EXPECT_EQ(run.strErr,
        QStringLiteral("blockorder: cannot write %1: %2 is there, left by a run that did not end, and may hold the "
                       "file's old content; look at it, then remove it\n")
            .arg(strPath, strKept));
    EXPECT_EQ(readFile(strKept), kOld);
    EXPECT_EQ(readFile(strPath), QByteArray("part of a new result"));
}

TEST(ToolInPlaceTest, FullDiskRefusesBeforeAnythingChanges)
{
    // A small file system, full: no room for the copy there nor in TMPDIR.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    QTemporaryDir dir;
    const QByteArray baMount = bytes(dir.path());
    if (::mount("tmpfs", baMount.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const QString strPath = dir.filePath(QStringLiteral("levels.txt"));
    const QByteArray baOld = QByteArray(64 * 1024, 'o');
    makeLinked(strPath, baOld);
    QFile filler(dir.filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray baPiece(4096, 'f');
    while (filler.write(baPiece) == baPiece.size() && filler.flush()) { }
    filler.close();
    QProcessEnvironment environment = toolEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), dir.path());
    const SRun run = runProgram(QStringLiteral(BLOCKORDER_TOOL),
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-o"), strPath, example("tank-level")},
        QByteArray(), environment);
    EXPECT_EQ(run.nExit, 2) << run.strErr.toStdString();
    EXPECT_TRUE(
        run.strErr.startsWith(QStringLiteral("blockorder: cannot write %1: cannot keep a copy of it in ").arg(strPath)))
        << run.strErr.toStdString();
    EXPECT_TRUE(run.strErr.endsWith(QStringLiteral(": No space left on device\n"))) << run.strErr.toStdString();
    EXPECT_EQ(readFile(strPath), baOld);
    EXPECT_EQ(entries(dir.path()),
        (QStringList{QStringLiteral("filler"), QStringLiteral("levels.txt"), QStringLiteral("levels.txt.link")}));
    ::umount2(baMount.constData(), MNT_DETACH);
}

TEST(ToolInPlaceTest, TwoRunsAtOnceLeaveOneWholeResult)
{
    // The first run is held just before it writes (strace delays its first
    // write), the second starts meanwhile: one of them waits for the other.
    if (!hasProgram("strace"))
        GTEST_SKIP() << "strace is not installed";
    QTemporaryDir dir;
    const QString strDiagram = dir.filePath(QStringLiteral("chain.json"));
    writeFile(strDiagram, longChain(30000));
    const QByteArray baTable = tableOf(strDiagram);
    const QByteArray baJson = runTool(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"), QStringLiteral("json"), strDiagram})
                                  .strOut.toUtf8();
    ASSERT_LT(baTable.size(), baJson.size());
    const QString strPath = dir.filePath(QStringLiteral("levels.txt"));
    makeLinked(strPath, kOld);
    const SRun run = runShell(
        // (LeakSanitizer cannot work under a tracer.)
        QStringLiteral("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                       "strace -qq -o /dev/null -e trace=write,pwrite64 "
                       "-e inject=write,pwrite64:delay_enter=1500000:when=1 \"$0\" --lang en -o \"$1\" \"$2\" & "
                       "sleep 0.5; \"$0\" --lang en -f json -o \"$1\" \"$2\"; b=$?; wait $!; echo \"$? $b\""),
        {strPath, strDiagram});
    EXPECT_EQ(run.strOut, QStringLiteral("0 0\n")) << run.strErr.toStdString();
    const QByteArray baNow = readFile(strPath);
    EXPECT_TRUE(baNow == baTable || baNow == baJson)
        << baNow.size() << " bytes, beginning " << baNow.left(20).constData();
    EXPECT_EQ(entries(dir.path()),
        (QStringList{QStringLiteral("chain.json"), QStringLiteral("levels.txt"), QStringLiteral("levels.txt.link")}));
}

TEST(ToolInPlaceTest, OldContentIsCopiedNotHeldInMemory)
{
    // A large sparse file with a second link: the copy is made by the
    // kernel, so the run's peak memory stays far below the file's size.
    constexpr off_t kSize = off_t(384) << 20;
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("big.txt"));
    makeLinked(strPath, "old");
    ASSERT_EQ(::truncate(bytes(strPath).constData(), kSize), 0);
    const QByteArray baTool = BLOCKORDER_TOOL;
    const QByteArray baOut = bytes(strPath);
    const QByteArray baIn = bytes(example("tank-level"));
    char* apArgs[] = {const_cast<char*>(baTool.constData()), const_cast<char*>("-o"),
        const_cast<char*>(baOut.constData()), const_cast<char*>(baIn.constData()), nullptr};
    pid_t nPid = 0;
    ASSERT_EQ(::posix_spawn(&nPid, baTool.constData(), nullptr, nullptr, apArgs, environ), 0);
    int nStatus = 0;
    struct rusage usage;
    ASSERT_EQ(::wait4(nPid, &nStatus, 0, &usage), nPid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    EXPECT_EQ(readFile(strPath), tableOf(example("tank-level")));
    EXPECT_LT(usage.ru_maxrss, long(kSize >> 10) / 3) << "peak KiB";
}

// ---------------------------------------------------------------------------
//  Links: opened by the kernel, which applies its protections as for ">"
// ---------------------------------------------------------------------------

namespace {

// Turns a protection of sticky directories on for a test and back off.
// The setting is the machine's: tests that turn it (in any process) take
// turns by a lock, so that none turns it off under another.
class CProtection
{
public:
    explicit CProtection(const char* pName)
        : m_strPath(QStringLiteral("/proc/sys/fs/%1").arg(QLatin1String(pName)))
        , m_nLock(::open("/tmp/.blockorder-tests-fs-protections", O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_nLock >= 0)
            ::flock(m_nLock, LOCK_EX);
        m_baOld = readFile(m_strPath).trimmed();
        QFile file(m_strPath);
        m_bOn = m_baOld == "1" || m_baOld == "2"
            || (file.open(QIODevice::WriteOnly) && file.write("1\n") == 2 && file.flush());
        m_bChanged = m_bOn && m_baOld == "0";
    }
    ~CProtection()
    {
        QFile file(m_strPath);
        if (m_bChanged && file.open(QIODevice::WriteOnly))
            file.write(m_baOld + '\n');
        if (m_nLock >= 0)
            ::close(m_nLock);
    }
    CProtection(const CProtection&) = delete;
    CProtection& operator=(const CProtection&) = delete;
    bool isOn() const { return m_bOn; }

private:
    QString m_strPath;
    int m_nLock;
    QByteArray m_baOld;
    bool m_bOn = false;
    bool m_bChanged = false;
};

struct SPlantRow
{
    const char* pName;
    const char* pProtection;
    // Plants "report.txt" in the sticky directory as nobody; strSecret is root's file elsewhere.
    std::function<void(const QString& strShared, const QString& strSecret)> plant;
};

void PrintTo(const SPlantRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class ToolPlantedTest : public ::testing::TestWithParam<SPlantRow>
{ };

} // namespace

TEST_P(ToolPlantedTest, RefusedAsTheShellRefusesIt)
{
    const SPlantRow& row = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the protections guard root against other users' files";
    const CProtection protection(row.pProtection);
    if (!protection.isOn())
        GTEST_SKIP() << "fs." << row.pProtection << " is off and cannot be turned on here";
    QTemporaryDir dir;
    openToAll(dir);
    const QString strShared = dir.filePath(QStringLiteral("shared"));
    const QString strPrivate = dir.filePath(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkdir(strShared) && QDir().mkdir(strPrivate));
    ASSERT_EQ(::chmod(bytes(strShared).constData(), 01777), 0);
    const QString strSecret = strPrivate + QStringLiteral("/secret.txt");
    writeFile(strSecret, kOld);
    row.plant(strShared, strSecret);
    const QString strTarget = strShared + QStringLiteral("/report.txt");
    const auto snapshot = [&] { return readFile(strTarget) + '|' + readFile(strSecret); };
    const QByteArray baBefore = snapshot();
    // What the shell's ">" does there, run on the same plant.
    const SRun shell = runProgram(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("printf shell > \"$1\""), QStringLiteral("sh"), strTarget});
    if (shell.nExit == 0)
        GTEST_SKIP() << "the shell's > is let through here too: " << snapshot().constData();
    const SRun run = runTool(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-o"), strTarget, example("tank-level")});
    EXPECT_EQ(run.nExit, 2) << run.strErr.toStdString();
    EXPECT_EQ(run.strErr, QStringLiteral("blockorder: cannot write %1: Permission denied\n").arg(strTarget));
    EXPECT_EQ(snapshot(), baBefore);
    EXPECT_EQ(statOf(strTarget).st_uid, kUser);
}

INSTANTIATE_TEST_SUITE_P(Plants, ToolPlantedTest,
    ::testing::Values(SPlantRow{"LinkToRootsFile", "protected_symlinks",
                          [](const QString& strShared, const QString& strSecret) {
                              const QByteArray baLink = bytes(strShared + QStringLiteral("/report.txt"));
                              ASSERT_EQ(::symlink(bytes(strSecret).constData(), baLink.constData()), 0);
                              ASSERT_EQ(::lchown(baLink.constData(), kUser, kUser), 0);
                          }},
        SPlantRow{"DanglingLink", "protected_symlinks",
            [](const QString& strShared, const QString& strSecret) {
                const QByteArray baLink = bytes(strShared + QStringLiteral("/report.txt"));
                const QByteArray baMade = bytes(strSecret + QStringLiteral(".made"));
                ASSERT_EQ(::symlink(baMade.constData(), baLink.constData()), 0);
                ASSERT_EQ(::lchown(baLink.constData(), kUser, kUser), 0);
            }},
        SPlantRow{"OtherUsersFile", "protected_regular",
            [](const QString& strShared, const QString&) {
                const QString strFile = strShared + QStringLiteral("/report.txt");
                writeFile(strFile, "planted\n");
                ASSERT_EQ(::chown(bytes(strFile).constData(), kUser, kUser), 0);
                ASSERT_EQ(::chmod(bytes(strFile).constData(), 0666), 0);
            }}),
    [](const ::testing::TestParamInfo<SPlantRow>& info) { return info.param.pName; });

TEST(ToolLinksTest, ALinkIsWrittenThroughAndStaysALink)
{
    // The kernel follows it; the file it leads to keeps its inode.
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("levels.txt"));
    const QString strLink = dir.filePath(QStringLiteral("to-levels"));
    writeFile(strFile, kOld);
    ASSERT_EQ(::symlink("levels.txt", bytes(strLink).constData()), 0);
    const ino_t nInode = statOf(strFile).st_ino;
    const SRun run = runTool({QStringLiteral("-o"), strLink, example("tank-level")});
    EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_EQ(readFile(strFile), tableOf(example("tank-level")));
    EXPECT_EQ(statOf(strFile).st_ino, nInode);
    EXPECT_TRUE(S_ISLNK(statOf(strLink).st_mode));
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("levels.txt"), QStringLiteral("to-levels")}));
}

// ---------------------------------------------------------------------------
//  Standard streams by name: what the kernel opens, or the stream itself
// ---------------------------------------------------------------------------

namespace {

struct SStreamRow
{
    const char* pName;
    const char* pShell; // "$0" the tool, "$1" the diagram, "$2" a file name in a fresh directory
    int nExit;
    const char* pOut; // what stdout must be: "result", "" or "any"
    const char* pErr; // what stderr must be: "result", "", or the exact text with %2 for "$2"
};

void PrintTo(const SStreamRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class ToolStreamByNameTest : public ::testing::TestWithParam<SStreamRow>
{ };

} // namespace

TEST_P(ToolStreamByNameTest, WritesWhereTheStreamGoes)
{
    const SStreamRow& row = GetParam();
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("out.txt"));
    const SRun run = runProgram(QStringLiteral("/bin/bash"),
        {QStringLiteral("-c"), QLatin1String(row.pShell), QStringLiteral(BLOCKORDER_TOOL), example("tank-level"),
            strFile});
    const QString strResult = QString::fromUtf8(tableOf(example("tank-level")));
    const auto expected = [&](const char* pWhat) {
        return QLatin1String(pWhat) == QLatin1String("result") ? strResult : QString::fromUtf8(pWhat).arg(strFile);
    };
    EXPECT_EQ(run.nExit, row.nExit) << run.strErr.toStdString();
    if (QLatin1String(row.pOut) != QLatin1String("any")) {
        EXPECT_EQ(run.strOut, expected(row.pOut));
    }
    EXPECT_EQ(run.strErr, expected(row.pErr));
    for (const QString& strEntry : entries(dir.path()))
        EXPECT_FALSE(strEntry.contains(QStringLiteral("deleted")) || strEntry.startsWith(QLatin1Char('.')))
            << strEntry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Streams, ToolStreamByNameTest,
    ::testing::Values(SStreamRow{"StdoutAsPipe", "\"$0\" --lang en -o /dev/stdout \"$1\" | cat", 0, "result", ""},
        SStreamRow{"StderrAsPipe", "(\"$0\" --lang en -o /dev/stderr \"$1\" 2>&1 >/dev/null) | cat", 0, "result", ""},
        SStreamRow{"ProcessSubstitution",
            "\"$0\" --lang en -o >(cat > \"$2\") \"$1\"; s=$?; wait $!; cat \"$2\"; exit $s", 0, "result", ""},
        SStreamRow{"DeletedFileOnStdout",
            "exec 3>&1 >\"$2\" 4<\"$2\"; rm \"$2\"; \"$0\" --lang en -o /dev/stdout \"$1\"; s=$?; cat <&4 >&3; exit $s",
            0, "result", ""},
        SStreamRow{"ProcSelfComm", "\"$0\" --lang en -o /proc/self/comm \"$1\"", 0, "", ""},
        SStreamRow{"ClosedStdout", "\"$0\" --lang en \"$1\" >&-", 2, "",
            "blockorder: cannot write to standard output: Bad file descriptor\n"},
        SStreamRow{"ClosedStdoutByName", "\"$0\" --lang en -o /dev/stdout \"$1\" >&-", 2, "",
            "blockorder: cannot write /dev/stdout: Bad file descriptor\n"},
        SStreamRow{"DevNullWithStdoutClosed", "\"$0\" --lang en -o /dev/null \"$1\" >&-", 0, "", ""}),
    [](const ::testing::TestParamInfo<SStreamRow>& info) { return info.param.pName; });

// ---------------------------------------------------------------------------
//  A file replaced by a rename keeps what it was
// ---------------------------------------------------------------------------

namespace {

struct SIdentityRow
{
    const char* pName;
    bool bAsUser; // run as nobody, the file's owner
    // Sets the file (and its directory) up; a text says why it cannot be here.
    std::function<QString(const QString& strDir, const QString& strFile)> setup;
    std::function<void(const QString& strFile)> check;
};

void PrintTo(const SIdentityRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

// The user's own file with a set-id mode, which the file that replaces it keeps.
SIdentityRow userModeRow(const char* pName, mode_t nMode)
{
    return SIdentityRow{pName, true,
        [=](const QString&, const QString& strFile) {
            ::chown(bytes(strFile).constData(), kUser, kUser);
            ::chmod(bytes(strFile).constData(), nMode);
            return QString();
        },
        [=](const QString& strFile) { EXPECT_EQ(statOf(strFile).st_mode & 07777, nMode); }};
}

class ToolIdentityTest : public ::testing::TestWithParam<SIdentityRow>
{ };

QString programOut(const char* pProgram, const QStringList& listArgs)
{
    const SRun run = runProgram(QLatin1String(pProgram), listArgs);
    return run.nExit == 0 ? run.strOut : QStringLiteral("<failed: %1>").arg(run.strErr);
}

} // namespace

TEST_P(ToolIdentityTest, KeptOnTheRenamePath)
{
    const SIdentityRow& row = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set the case up";
    QTemporaryDir dir;
    openToAll(dir);
    const QString strFile = dir.filePath(QStringLiteral("tool"));
    writeFile(strFile, kOld);
    const QString strSkip = row.setup(dir.path(), strFile);
    if (!strSkip.isEmpty())
        GTEST_SKIP() << strSkip.toStdString();
    const ino_t nInode = statOf(strFile).st_ino;
    const QStringList listArgs{
        QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-o"), strFile, example("tank-level")};
    const SRun run = row.bAsUser ? runAsUser(listArgs) : runTool(listArgs);
    EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_EQ(readFile(strFile), tableOf(example("tank-level")));
    EXPECT_NE(statOf(strFile).st_ino, nInode) << "replaced by a rename";
    row.check(strFile);
}

INSTANTIATE_TEST_SUITE_P(Identity, ToolIdentityTest,
    ::testing::Values(userModeRow("SetUidOfTheUser", 04755), userModeRow("SetGidOfTheUser", 02750),
        SIdentityRow{"Capability", false,
            [](const QString&, const QString& strFile) {
                if (!hasProgram("setcap"))
                    return QStringLiteral("setcap is not installed");
                const SRun set = runProgram(QStringLiteral("setcap"), {QStringLiteral("cap_net_raw+ep"), strFile});
                return set.nExit == 0 ? QString() : QStringLiteral("no capabilities here: ") + set.strErr;
            },
            [](const QString& strFile) {
                EXPECT_TRUE(programOut("getcap", {strFile}).contains(QStringLiteral("cap_net_raw=ep")))
                    << programOut("getcap", {strFile}).toStdString();
            }},
        SIdentityRow{"NoDefaultAclTakenOn", false,
            [](const QString& strDir, const QString& strFile) {
                if (!hasProgram("setfacl"))
                    return QStringLiteral("setfacl is not installed");
                ::chmod(bytes(strFile).constData(), 0640);
                const SRun set = runProgram(QStringLiteral("setfacl"),
                    {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:nobody:rw"), strDir});
                return set.nExit == 0 ? QString() : QStringLiteral("no ACLs here: ") + set.strErr;
            },
            [](const QString& strFile) {
                EXPECT_EQ(programOut("getfacl", {QStringLiteral("-cp"), strFile}),
                    QStringLiteral("user::rw-\ngroup::r--\nother::---\n\n"));
                EXPECT_EQ(statOf(strFile).st_mode & 07777, 0640u);
            }},
        SIdentityRow{"ChattrFlags", false,
            [](const QString&, const QString& strFile) {
                if (!hasProgram("chattr"))
                    return QStringLiteral("chattr is not installed");
                const SRun set = runProgram(QStringLiteral("chattr"), {QStringLiteral("+dAS"), strFile});
                return set.nExit == 0 ? QString() : QStringLiteral("no chattr flags here: ") + set.strErr;
            },
            [](const QString& strFile) {
                const QString strFlags = programOut("lsattr", {strFile}).section(QLatin1Char(' '), 0, 0);
                for (const char cFlag : {'d', 'A', 'S'})
                    EXPECT_TRUE(strFlags.contains(QLatin1Char(cFlag))) << cFlag << " in " << strFlags.toStdString();
            }}),
    [](const ::testing::TestParamInfo<SIdentityRow>& info) { return info.param.pName; });
