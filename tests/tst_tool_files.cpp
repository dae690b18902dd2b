// SPDX-License-Identifier: BSD-3-Clause
// The command-line host's files: what -o does to each kind of target, names
// as bytes, the standard streams and the signals around a write.
#include "QtPrinters.h"
#include "ToolFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

// ---------------------------------------------------------------------------
//  Hostile output targets: nothing lost, nothing replaced
// ---------------------------------------------------------------------------

TEST(ToolOutputTest, FailedWriteKeepsTheOldFile)
{
    // A file-size limit of at most 1 KiB, whose signal the tool ignores, so
    // that the write fails with EFBIG part-way through the result.
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("levels.dot"));
    writeFile(strPath, "the old result\n");
    // The limit set by ulimit survives exec, so the tool itself runs under it, and its exit status
    // comes back without a shell in between. The braces fill $1 with the target and $2 with the
    // diagram.
    const SRun run = runShell(
        QStringLiteral("ulimit -f 1; exec \"$0\" -f dot -o \"$1\" \"$2\""), {strPath, example("parallel-paths")});
    EXPECT_EQ(run.nExit, 2) << run.strErr.toStdString();
    // One newline means one message line: the failure is told once.
    EXPECT_EQ(run.strErr.count(QLatin1Char('\n')), 1) << run.strErr.toStdString();
    EXPECT_TRUE(run.strErr.startsWith(QStringLiteral("blockorder: cannot write "))) << run.strErr.toStdString();
    // The old text is 15 bytes, well under the limit, so a target opened with truncation would
    // show here as lost or mixed content.
    EXPECT_EQ(readFile(strPath), QByteArray("the old result\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("levels.dot")})
        << "no file left aside";
}

TEST(ToolOutputTest, FifoIsWrittenInPlace)
{
    QTemporaryDir dir;
    const QString strFifo = dir.filePath(QStringLiteral("levels"));
    ASSERT_EQ(::mkfifo(strFifo.toLocal8Bit().constData(), 0600), 0);
    QProcess reader;
    // Opening a FIFO for writing blocks until someone has it open for reading, so the reader is
    // started before the tool runs.
    reader.start(QStringLiteral("cat"), {strFifo});
    ASSERT_TRUE(reader.waitForStarted());
    const SRun run = runTool({QStringLiteral("-o"), strFifo, example("tank-level")});
    // cat ends when the last writer closes the FIFO. If the tool put a regular file in its place,
    // cat would see no writer and this wait would run into its 60 seconds.
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
    // The same diagram run without -o prints its table to standard output, which serves as the
    // expected text.
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), runTool({example("tank-level")}).strOut);
    const QFileInfo info(strFifo);
    // A FIFO exists but is not a regular file; a file renamed over it would make isFile() true.
    EXPECT_TRUE(info.exists() && !info.isFile()) << "the FIFO was replaced";
}

TEST(ToolOutputTest, StandardOutputKeepsAppending)
{
    QTemporaryDir dir;
    const QString strLog = dir.filePath(QStringLiteral("log"));
    writeFile(strLog, "first line\n");
    // The shell opens the log with >>, so descriptor 1 appends. Truncating or replacing what
    // /dev/stdout leads to would lose the first line, although it resolves to a regular file.
    const SRun run =
        runShell(QStringLiteral("\"$0\" -o /dev/stdout \"$1\" >> \"$2\""), {example("tank-level"), strLog});
    EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_EQ(
        QString::fromUtf8(readFile(strLog)), QStringLiteral("first line\n") + runTool({example("tank-level")}).strOut);
}

TEST(ToolOutputTest, RegularFileUnderDevIsReplacedAsUsual)
{
    // Only links and special files there are written in place.
    QTemporaryDir dir(QStringLiteral("/dev/shm/blockorder-XXXXXX"));
    // The template names a directory outside the usual temporary place; where it is missing or
    // closed to this user the case is skipped, not failed.
    if (!dir.isValid())
        GTEST_SKIP() << "no writable /dev/shm";
    const QString strPath = dir.filePath(QStringLiteral("levels.txt"));
    writeFile(strPath, "the old result, longer than nothing\n");
    const SRun run = runTool({QStringLiteral("-o"), strPath, example("tank-level")});
    EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
    // Comparing the whole content rules out appending: the old line would still stand before the
    // table.
    EXPECT_EQ(QString::fromUtf8(readFile(strPath)), runTool({example("tank-level")}).strOut);
}

// ---------------------------------------------------------------------------
//  Reading and writing files: the bytes read, the system's reasons, the
//  target's own type, mode and owner, names as bytes
// ---------------------------------------------------------------------------

TEST(ToolFilesTest, TheCapCountsTheBytesActuallyRead)
{
    // Its size says 0; what it holds is far past the cap.
    const SRun run = runTool({QStringLiteral("/proc/self/pagemap")});
    EXPECT_EQ(run.nExit, 2);
    // pagemap holds 8 bytes for each page of address space, so 1024 MiB of it covers 2^27 pages,
    // which is 512 GiB at 4 KiB a page. A check of the reported size alone would let it through.
    EXPECT_EQ(run.strErr,
        QStringLiteral("blockorder: cannot read /proc/self/pagemap: the file is larger than the "
                       "1024 MiB that the reader takes\n"));
}

TEST(ToolFilesTest, FailedWritesNameTheSystemsReason)
{
    // /dev/full opens normally and fails each write with ENOSPC, so the error comes from writing
    // and not from opening. The language is fixed because the message is compared word for word.
    const SRun full = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-o"),
        QStringLiteral("/dev/full"), example("tank-level")});
    EXPECT_EQ(full.nExit, 2);
    EXPECT_EQ(full.strErr, QStringLiteral("blockorder: cannot write /dev/full: No space left on device\n"));
    // Texts this short can sit in a buffer until the final flush, so a tool that did not look at
    // the result of that flush would exit 0 here.
    for (const char* pOption : {"--help", "--version"}) {
        const SRun run = runShell(QStringLiteral("exec \"$0\" --lang en \"$1\" > /dev/full"), {QLatin1String(pOption)});
        EXPECT_EQ(run.nExit, 2) << pOption;
        EXPECT_EQ(run.strErr, QStringLiteral("blockorder: cannot write to standard output: No space left on device\n"))
            << pOption;
    }
    // An empty QString still arrives as an argument of its own, so -o has a value, but an empty
    // one. The empty standard output shows that the table is not printed there instead.
    const SRun empty = runTool(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-o"), QString(), example("tank-level")});
    EXPECT_EQ(empty.nExit, 2);
    EXPECT_TRUE(empty.strOut.isEmpty());
    EXPECT_TRUE(empty.strErr.contains(QStringLiteral("--output needs a file name"))) << empty.strErr.toStdString();

    QTemporaryDir dir;
    // Missing parent directories are not made; the message ends with the text for ENOENT. Only the
    // end is compared, as the temporary path differs from run to run.
    const SRun missing = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-o"),
        dir.filePath(QStringLiteral("no/such/dir/out")), example("tank-level")});
    EXPECT_EQ(missing.nExit, 2);
    EXPECT_TRUE(missing.strErr.endsWith(QStringLiteral(": No such file or directory\n")))
        << missing.strErr.toStdString();
}

TEST(ToolFilesTest, TargetsAreToldByTheirTypeOnceLinksAreResolved)
{
    QTemporaryDir dir;
    // A link to /dev/stdout while the shell appends to a log: appended to.
    const QString strLog = dir.filePath(QStringLiteral("log"));
    const QString strLink = dir.filePath(QStringLiteral("out"));
    writeFile(strLog, "before\n");
    ASSERT_EQ(::symlink("/dev/stdout", strLink.toLocal8Bit().constData()), 0);
    const SRun append =
        runShell(QStringLiteral("exec \"$0\" -o \"$1\" \"$2\" >> \"$3\""), {strLink, example("tank-level"), strLog});
    EXPECT_EQ(append.nExit, 0) << append.strErr.toStdString();
    EXPECT_TRUE(readFile(strLog).startsWith("before\nstep")) << readFile(strLog).constData();
    EXPECT_TRUE(QFileInfo(strLink).isSymLink());

    // A read-only file is replaced with its mode kept, through a link that stays a link.
    const QString strFile = dir.filePath(QStringLiteral("levels.txt"));
    const QString strToFile = dir.filePath(QStringLiteral("to-levels"));
    writeFile(strFile, "old\n");
    ASSERT_EQ(::chmod(strFile.toLocal8Bit().constData(), 0444), 0);
    ASSERT_EQ(::symlink(strFile.toLocal8Bit().constData(), strToFile.toLocal8Bit().constData()), 0);
    const bool bRoot = ::geteuid() == 0;
    if (bRoot) {
        ASSERT_EQ(::chown(strFile.toLocal8Bit().constData(), 1234, 1234), 0);
    }
    const SRun replace = runTool({QStringLiteral("-o"), strToFile, example("tank-level")});
    EXPECT_EQ(replace.nExit, 0) << replace.strErr.toStdString();
    EXPECT_TRUE(readFile(strFile).startsWith("step"));
    struct stat info;
    ASSERT_EQ(::stat(strFile.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    if (bRoot) {
        EXPECT_EQ(info.st_uid, 1234u);
        EXPECT_EQ(info.st_gid, 1234u);
    }
    EXPECT_TRUE(QFileInfo(strToFile).isSymLink());

    // A loop of links is an error, not a new file.
    const QString strA = dir.filePath(QStringLiteral("a"));
    const QString strB = dir.filePath(QStringLiteral("b"));
    ASSERT_EQ(::symlink(strB.toLocal8Bit().constData(), strA.toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink(strA.toLocal8Bit().constData(), strB.toLocal8Bit().constData()), 0);
    const SRun loop = runTool({QStringLiteral("-o"), strA, example("tank-level")});
    EXPECT_EQ(loop.nExit, 2);
    EXPECT_EQ(
        loop.strErr, QStringLiteral("blockorder: cannot write %1: Too many levels of symbolic links\n").arg(strA));
    EXPECT_TRUE(QFileInfo(strA).isSymLink());
}

TEST(ToolFilesTest, FileNamesAreBytes)
{
    // Names with a Latin-1 byte, which is not UTF-8: opened and written as given.
    QTemporaryDir dir;
    const QByteArray baDir = QFile::encodeName(dir.path());
    // The escape ends at the dot, which is no hex digit, so the name holds the single byte 0xe9.
    const QByteArray baIn = baDir + "/in\xe9.json";
    const QByteArray baOut = baDir + "/out\xe9.txt";
    QFile source(example("tank-level"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray baDiagram = source.readAll();
    // The file is made through the plain system call, so that the byte is not first decoded into a
    // QString and encoded again.
    const int nFd = ::open(baIn.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(nFd, 0);
    ASSERT_EQ(::write(nFd, baDiagram.constData(), std::size_t(baDiagram.size())), ssize_t(baDiagram.size()));
    ::close(nFd);
    // printf makes the byte inside the shell: octal 351 is 3*64 + 5*8 + 1 = 233, or 0xe9. Passing
    // it in a QString argument would put it through an encoding first.
    const SRun run = runShell(
        QStringLiteral("exec \"$0\" -o \"$1/$(printf 'out\\351.txt')\" \"$1/$(printf 'in\\351.json')\""), {dir.path()});
    EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_EQ(::access(baOut.constData(), F_OK), 0) << "the output under the very name given";
    // Here the name is only the part after the equals sign, so it has to be cut out of the
    // argument without changing its bytes.
    const SRun longForm =
        runShell(QStringLiteral("exec \"$0\" \"--output=$1/$(printf 'b\\351.txt')\" \"$1/$(printf 'in\\351.json')\""),
            {dir.path()});
    EXPECT_EQ(longForm.nExit, 0) << longForm.strErr.toStdString();
    EXPECT_EQ(::access((baDir + "/b\xe9.txt").constData(), F_OK), 0);
}

// ---------------------------------------------------------------------------
//  What -o does to each kind of target, as root and as a user
// ---------------------------------------------------------------------------

namespace {

// Reads by byte name, without a QString. A file that cannot be opened gives "<missing>", which
// keeps it apart from an empty file in a failed comparison.
QByteArray readBytes(const QByteArray& baPath)
{
    QByteArray baOut;
    const int nFd = ::open(baPath.constData(), O_RDONLY);
    if (nFd < 0)
        return "<missing>";
    char acBuffer[4096];
    ssize_t n;
    while ((n = ::read(nFd, acBuffer, sizeof acBuffer)) > 0)
        baOut.append(acBuffer, int(n));
    ::close(nFd);
    return baOut;
}

// The byte-name counterpart for writing; an existing file is emptied first. A failed ASSERT leaves
// only this function, and the calling test goes on.
void writeBytes(const QByteArray& baPath, const QByteArray& baData)
{
    const int nFd = ::open(baPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(nFd, 0);
    ASSERT_EQ(::write(nFd, baData.constData(), std::size_t(baData.size())), ssize_t(baData.size()));
    ::close(nFd);
}

QByteArray attribute(const QString& strPath, const char* pName)
{
    char acValue[256];
    const ssize_t n = ::getxattr(bytes(strPath).constData(), pName, acValue, sizeof acValue);
    return n < 0 ? QByteArray("<none>") : QByteArray(acValue, int(n));
}

// One directory per case, open to the user that a case may run as.
struct SCase
{
    QString strDir;
    QString strTarget; // what -o names; empty: the case cannot be set up here
    // Setup fills this in to skip the row. GTEST_SKIP inside the setup function would only return
    // from that function, so the test body reads the reason and skips itself.
    QString strSkip;
    QString file(const char* pName) const { return strDir + QLatin1Char('/') + QLatin1String(pName); }
};

// One row of the table: setup prepares the directory and names the target, the tool runs, then the
// exit status and check judge the outcome.
struct STargetRow
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* pName;
    bool bAsUser; // run as nobody: needs root to set the case up
    std::function<void(SCase*)> setup;
    int nExit;
    // The last argument is the table that the tool prints for the same diagram without -o.
    std::function<void(const SCase&, const SRun&, const QByteArray& baResult)> check;
};

// GoogleTest finds this by the argument's type and prints the row's name; otherwise it would dump
// the bytes of the structure.
void PrintTo(const STargetRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

// The mode is set after writing, because the umask would trim it at creation and a read-only mode
// would stop a user's own write. The owner, used as group too, takes effect only under root;
// otherwise the file stays with the user running the tests.
void make(const QString& strPath, const QByteArray& baData, mode_t nMode, uid_t nOwner = 0)
{
    writeFile(strPath, baData);
    ASSERT_EQ(::chmod(bytes(strPath).constData(), nMode), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(bytes(strPath).constData(), nOwner, nOwner), 0);
    }
}

void expectUntouched(const SCase& c, const char* pName, const QByteArray& baOld)
{
    EXPECT_EQ(readFile(c.file(pName)), baOld);
}

class ToolTargetTest : public ::testing::TestWithParam<STargetRow>
{ };

TEST_P(ToolTargetTest, BehavesAsTheReadmeSays)
{
    const STargetRow& row = GetParam();
    if (row.bAsUser && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up a case for another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(bytes(dir.path()).constData(), 0777), 0);
    SCase c;
    c.strDir = dir.path();
    QFile::copy(example("tank-level"), c.file("in.json"));
    ::chmod(bytes(c.file("in.json")).constData(), 0644);
    row.setup(&c);
    if (!c.strSkip.isEmpty())
        GTEST_SKIP() << c.strSkip.toStdString();
    const QByteArray baResult = tableOf(example("tank-level"));
    QStringList listArgs{
        QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-o"), c.strTarget, c.file("in.json")};
    const SRun run = row.bAsUser ? runAsUser(listArgs) : runTool(listArgs);
    EXPECT_EQ(run.nExit, row.nExit) << run.strErr.toStdString();
    row.check(c, run, baResult);
    for (const QString& strEntry : entries(c.strDir))
        EXPECT_FALSE(strEntry.startsWith(QStringLiteral(".blockorder-"))) << "left behind: " << strEntry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolTargetTest,
    ::testing::Values(STargetRow{"NewFile", false, [](SCase* c) { c->strTarget = c->file("new.txt"); }, 0,
                          [](const SCase& c, const SRun&, const QByteArray& baResult) {
                              EXPECT_EQ(readFile(c.file("new.txt")), baResult);
                              // The umask can be read only by setting it, so it is set to 0 and
                              // put straight back. With a umask of 022 the expected mode is 0666 &
                              // ~022 = 0644.
                              const mode_t nMask = ::umask(0);
                              ::umask(nMask);
                              EXPECT_EQ(statOf(c.file("new.txt")).st_mode & 07777, 0666u & ~nMask);
                          }},
        STargetRow{"HardLinkStaysOneFile", false,
            [](SCase* c) {
                make(c->file("a.txt"), kOld, 0644);
                // Both names now lead to one inode. Renaming a new file over b.txt would leave
                // a.txt with the old text and split the pair.
                ASSERT_EQ(::link(bytes(c->file("a.txt")).constData(), bytes(c->file("b.txt")).constData()), 0);
                c->strTarget = c->file("b.txt");
            },
            0,
            [](const SCase& c, const SRun&, const QByteArray& baResult) {
                EXPECT_EQ(readFile(c.file("a.txt")), baResult) << "the other name sees the new content";
                EXPECT_EQ(statOf(c.file("a.txt")).st_ino, statOf(c.file("b.txt")).st_ino);
                EXPECT_EQ(statOf(c.file("b.txt")).st_nlink, 2u);
            }},
        STargetRow{"AclKept", false,
            [](SCase* c) {
                if (!hasProgram("setfacl")) {
                    c->strSkip = QStringLiteral("setfacl is not installed");
                    return;
                }
                make(c->file("acl.txt"), kOld, 0640);
                // Adding this entry also recomputes the ACL mask as the union of the group's r--
                // and nobody's rw-, which is rw-.
                const SRun set = runProgram(QStringLiteral("setfacl"),
                    {QStringLiteral("-m"), QStringLiteral("u:nobody:rw"), c->file("acl.txt")});
                if (set.nExit != 0)
                    c->strSkip = QStringLiteral("no ACLs here: ") + set.strErr;
                c->strTarget = c->file("acl.txt");
            },
            0,
            [](const SCase& c, const SRun&, const QByteArray& baResult) {
                EXPECT_EQ(readFile(c.file("acl.txt")), baResult);
                const SRun get = runProgram(QStringLiteral("getfacl"), {QStringLiteral("-c"), c.file("acl.txt")});
                EXPECT_TRUE(get.strOut.contains(QStringLiteral("user:nobody:rw-"))) << get.strOut.toStdString();
                // With an ACL, the group bits of the mode show the mask, so the 0640 from setup
                // reads as 0660. A copy made from mode 0640 alone would lack the entry.
                EXPECT_EQ(statOf(c.file("acl.txt")).st_mode & 07777, 0660u) << "the mask stays the group bits";
            }},
        STargetRow{"ExtendedAttributeKept", false,
            [](SCase* c) {
                make(c->file("x.txt"), kOld, 0644);
                // The 8 is the length of "layout 7" without a closing zero. File systems that take
                // no user attributes make the call fail, and the row is skipped.
                if (::setxattr(bytes(c->file("x.txt")).constData(), "user.editor", "layout 7", 8, 0) != 0)
                    c->strSkip = QStringLiteral("no user attributes here");
                c->strTarget = c->file("x.txt");
            },
            0,
            [](const SCase& c, const SRun&, const QByteArray& baResult) {
                EXPECT_EQ(readFile(c.file("x.txt")), baResult);
                EXPECT_EQ(attribute(c.file("x.txt"), "user.editor"), QByteArray("layout 7"));
            }},
        STargetRow{"ReadOnlyFileOfTheUserRefused", true,
            [](SCase* c) {
                // The directory is open to this user, so a rename over the file would work. The
                // refusal has to come from the file's own mode.
                make(c->file("ro.txt"), kOld, 0444, kUser);
                c->strTarget = c->file("ro.txt");
            },
            2,
            [](const SCase& c, const SRun& run, const QByteArray&) {
                EXPECT_EQ(run.strErr,
                    QStringLiteral("blockorder: cannot write %1: Permission denied\n").arg(c.file("ro.txt")));
                expectUntouched(c, "ro.txt", kOld);
            }},
        STargetRow{"WritableFileOfRootKeepsItsOwner", true,
            [](SCase* c) {
                // The file belongs to root and everyone may write it. An ordinary user cannot give
                // a new file to root, so replacing it would change the owner to 65534; only
                // writing into it keeps 0.
                make(c->file("shared.txt"), kOld, 0666);
                c->strTarget = c->file("shared.txt");
            },
            0,
            [](const SCase& c, const SRun&, const QByteArray& baResult) {
                EXPECT_EQ(readFile(c.file("shared.txt")), baResult);
                EXPECT_EQ(statOf(c.file("shared.txt")).st_uid, 0u);
                EXPECT_EQ(statOf(c.file("shared.txt")).st_mode & 07777, 0666u);
            }},
        STargetRow{"StickyDirectory", true,
            [](SCase* c) {
                // With the sticky bit, a user may not rename over or remove another's file in
                // root's directory, though writing into this one is allowed.
                ASSERT_EQ(::chmod(bytes(c->strDir).constData(), 01777), 0);
                make(c->file("log.txt"), kOld, 0666);
                c->strTarget = c->file("log.txt");
            },
            0,
            [](const SCase& c, const SRun&, const QByteArray& baResult) {
                EXPECT_EQ(readFile(c.file("log.txt")), baResult);
                EXPECT_EQ(statOf(c.file("log.txt")).st_uid, 0u);
            }},
        STargetRow{"WritableFileInReadOnlyDirectory", true,
            [](SCase* c) {
                make(c->file("w.txt"), kOld, 0666);
                // No file can be made beside the target here, so the result has to go directly
                // into the existing one.
                ASSERT_EQ(::chmod(bytes(c->strDir).constData(), 0555), 0);
                c->strTarget = c->file("w.txt");
            },
            0,
            [](const SCase& c, const SRun&, const QByteArray& baResult) {
                EXPECT_EQ(readFile(c.file("w.txt")), baResult);
                ::chmod(bytes(c.strDir).constData(), 0777);
            }},
        STargetRow{"NewFileInReadOnlyDirectoryNamesTheDirectory", true,
            [](SCase* c) {
                ASSERT_EQ(::chmod(bytes(c->strDir).constData(), 0555), 0);
                c->strTarget = c->file("new.txt");
            },
            2,
            [](const SCase& c, const SRun& run, const QByteArray&) {
                // The message holds both paths, the target first and then the directory, because
                // it is the directory's mode that forbids the new file.
                EXPECT_EQ(run.strErr,
                    QStringLiteral("blockorder: cannot write %1: cannot make a file in %2: Permission denied\n")
                        .arg(c.file("new.txt"), c.strDir));
                ::chmod(bytes(c.strDir).constData(), 0777);
                EXPECT_FALSE(QFileInfo::exists(c.file("new.txt")));
            }},
        STargetRow{"DanglingLinkCreatesItsTarget", false,
            [](SCase* c) {
                // The link's text is relative, so it counts from the link's own directory and not
                // from where the tool was started.
                ASSERT_EQ(::symlink("made.txt", bytes(c->file("out")).constData()), 0);
                c->strTarget = c->file("out");
            },
            0,
            [](const SCase& c, const SRun&, const QByteArray& baResult) {
                EXPECT_TRUE(S_ISLNK(statOf(c.file("out")).st_mode));
                EXPECT_EQ(readFile(c.file("made.txt")), baResult);
            }},
        STargetRow{"BindMountedFile", false,
            [](SCase* c) {
                make(c->file("real.txt"), kOld, 0644);
                make(c->file("mounted.txt"), "", 0644);
                // A mount point cannot be renamed over: the system answers EBUSY. The result must
                // go through mounted.txt into real.txt. Mounting takes privileges, and without
                // them the row is skipped.
                const SRun mount = runProgram(
                    QStringLiteral("mount"), {QStringLiteral("--bind"), c->file("real.txt"), c->file("mounted.txt")});
                if (mount.nExit != 0)
                    c->strSkip = QStringLiteral("cannot bind-mount here: ") + mount.strErr;
                c->strTarget = c->file("mounted.txt");
            },
            0,
            [](const SCase& c, const SRun&, const QByteArray& baResult) {
                EXPECT_EQ(readFile(c.file("real.txt")), baResult);
                // The mount is undone before the temporary directory is removed, as a mount point
                // cannot be deleted.
                runProgram(QStringLiteral("umount"), {c.file("mounted.txt")});
            }},
        STargetRow{"TheInputItself", false, [](SCase* c) { c->strTarget = c->file("in.json"); }, 0,
            [](const SCase& c, const SRun&, const QByteArray& baResult) {
                // The diagram has to be read in full before its file is touched, or the tool would
                // work on an emptied or half-written input.
                EXPECT_EQ(readFile(c.file("in.json")), baResult);
            }},
        STargetRow{"LongestName", false,
            [](SCase* c) { c->strTarget = c->strDir + QLatin1Char('/') + QString(255, QLatin1Char('n')); }, 0,
            [](const SCase& c, const SRun&, const QByteArray& baResult) {
                // 255 bytes is the longest name that Linux file systems commonly take, so a side
                // file named after the target plus a suffix would not fit.
                EXPECT_EQ(readFile(c.strTarget), baResult);
            }}),
    [](const ::testing::TestParamInfo<STargetRow>& info) { return info.param.pName; });

} // namespace

TEST(ToolTargetMoreTest, StandardInputAsTargetIsReplacedNotAppended)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("d.json"));
    QFile::copy(example("tank-level"), strPath);
    // The shell opens the diagram as standard input, and -o names the same file. Being a standard
    // stream's file must not turn this into appending: the diagram would then stand before the
    // table.
    const SRun run = runShell(QStringLiteral("exec \"$0\" -o \"$1\" - < \"$1\""), {strPath});
    EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_EQ(readFile(strPath), runTool({example("tank-level")}).strOut.toUtf8());
}

TEST(ToolTargetMoreTest, NamesThatDecodeAlikeAreDifferentFiles)
{
    // Two invalid bytes decode to the same replacement character: the
    // names must still reach the system as given, in either order.
    QTemporaryDir dir;
    const QByteArray baDiagram = readFile(example("tank-level"));
    const QByteArray baTable = tableOf(example("tank-level"));
    const QByteArray baFF = bytes(dir.path()) + "/in\xff.json";
    const QByteArray baFE = bytes(dir.path()) + "/in\xfe.json";
    for (const bool bFromFF : {true, false}) {
        for (const char* pLocale : {"C.UTF-8", "C"}) {
            const QByteArray& baIn = bFromFF ? baFF : baFE;
            const QByteArray& baOut = bFromFF ? baFE : baFF;
            ::unlink(baOut.constData());
            writeBytes(baIn, baDiagram);
            const SRun run =
                runShell(QStringLiteral(
                             "LC_ALL=\"$1\" exec \"$0\" --lang en -o \"$2/$(printf \"$3\")\" \"$2/$(printf \"$4\")\""),
                    {QLatin1String(pLocale), dir.path(), QLatin1String(bFromFF ? "in\\376.json" : "in\\377.json"),
                        QLatin1String(bFromFF ? "in\\377.json" : "in\\376.json")});
            EXPECT_EQ(run.nExit, 0) << pLocale << ": " << run.strErr.toStdString();
            EXPECT_EQ(readBytes(baIn), baDiagram) << pLocale << ": the input is untouched";
            EXPECT_EQ(readBytes(baOut), baTable) << pLocale << ": the output is made under its own name";
        }
    }
}

TEST(ToolTargetMoreTest, MessagesShowNamesOneToOne)
{
    // A backslash is written out too, so "\xff" typed and the byte 0xff differ.
    QTemporaryDir dir;
    const SRun byte = runShell(QStringLiteral("exec \"$0\" \"$1/$(printf 'a\\377b')\""), {dir.path()});
    // Two layers of quoting apply: C++ leaves two backslashes, and the shell's double quotes make
    // them one. The tool gets a\xffb as typed characters and shows the backslash doubled.
    const SRun typed = runShell(QStringLiteral("exec \"$0\" \"$1/a\\\\xffb\""), {dir.path()});
    EXPECT_EQ(byte.strErr,
        QStringLiteral("blockorder: cannot read %1/a\\udcffb: No such file or directory\n").arg(dir.path()));
    EXPECT_EQ(typed.strErr,
        QStringLiteral("blockorder: cannot read %1/a\\\\xffb: No such file or directory\n").arg(dir.path()));
}

// ---------------------------------------------------------------------------
//  Standard streams and signals
// ---------------------------------------------------------------------------

TEST(ToolStreamsTest, ClosedStandardStreamsAreNotTakenByOthers)
{
    QTemporaryDir dir;
    const QString strOut = dir.filePath(QStringLiteral("levels.txt"));
    const SRun closedOut =
        runShell(QStringLiteral("exec \"$0\" -o \"$1\" \"$2\" >&-"), {strOut, example("tank-level")});
    EXPECT_EQ(closedOut.nExit, 0) << closedOut.strErr.toStdString();
    EXPECT_EQ(readFile(strOut), runTool({example("tank-level")}).strOut.toUtf8());
    const SRun closedIn = runShell(QStringLiteral("exec \"$0\" --lang en - <&-"), {});
    EXPECT_EQ(closedIn.nExit, 2);
    EXPECT_EQ(closedIn.strErr, QStringLiteral("-:1:1: invalid JSON: the file holds no JSON\n"));
}

TEST(ToolStreamsTest, BrokenPipeAndFullDeviceExitTwoWithTheirReason)
{
    QTemporaryDir dir;
    const QString strDiagram = dir.filePath(QStringLiteral("chain.json"));
    // The table must be larger than the pipe can hold; a shorter one could be written in full
    // before head closes its end, and no error would occur.
    writeFile(strDiagram, longChain(20000));
    // A pipeline reports the status of head, so the subshell echoes the tool's own to standard
    // error. A tool killed by SIGPIPE would give 141, which is 128 + 13, and no message; 2 shows
    // that it saw the failed write itself.
    const SRun status = runShell(
        QStringLiteral("(\"$0\" --lang en \"$1\"; echo \"exit $?\" >&2) | head -c 10 > /dev/null"), {strDiagram});
    EXPECT_TRUE(
        status.strErr.endsWith(QStringLiteral("blockorder: cannot write to standard output: Broken pipe\nexit 2\n")))
        << status.strErr.toStdString();
    const SRun helpAll = runShell(QStringLiteral("exec \"$0\" --lang en --help-all > /dev/full"), {});
    EXPECT_EQ(helpAll.nExit, 2);
    EXPECT_EQ(helpAll.strErr, QStringLiteral("blockorder: cannot write to standard output: No space left on device\n"));
}
