// SPDX-License-Identifier: BSD-3-Clause
// What the tests of the tool's writes look at on disk (names as bytes, lstat,
// a directory's entries), the tool run as another user, the one a case
// plants files for or runs as, and a diagram whose table is large.
#ifndef BLOCKORDER_TESTS_TOOLFILES_H
#define BLOCKORDER_TESTS_TOOLFILES_H

#include "ToolRun.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cstring>

#include <gtest/gtest.h>

constexpr uid_t kUser = 65534; // nobody
inline const QByteArray kOld = "the user's old file\n";

inline QByteArray bytes(const QString& strPath)
{
    return QFile::encodeName(strPath);
}

inline struct stat statOf(const QString& strPath)
{
    struct stat info;
    std::memset(&info, 0, sizeof info);
    EXPECT_EQ(::lstat(bytes(strPath).constData(), &info), 0) << strPath.toStdString();
    return info;
}

inline bool hasProgram(const char* pName)
{
    return !QStandardPaths::findExecutable(QLatin1String(pName)).isEmpty();
}

inline QStringList entries(const QString& strDir)
{
    return QDir(strDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A chain of nBlocks blocks as a diagram file, whose table is large (about
// 30 bytes a block): it fills a pipe many times over.
inline QByteArray longChain(int nBlocks)
{
    QByteArray baOut = "{\"blocks\": [{\"id\": \"b0\"}";
    for (int i = 1; i < nBlocks; ++i)
        baOut += ", {\"id\": \"b" + QByteArray::number(i) + "\", \"inPorts\": 1}";
    baOut += "], \"wires\": [";
    for (int i = 1; i < nBlocks; ++i)
        baOut += (i > 1 ? ", " : "") + QByteArray("{\"from\": \"b") + QByteArray::number(i - 1) + "\", \"to\": \"b"
            + QByteArray::number(i) + "\"}";
    return baOut + "]}";
}

// The table the tool prints for a diagram, in English.
inline QByteArray tableOf(const QString& strDiagram)
{
    return runTool({QStringLiteral("--lang"), QStringLiteral("en"), strDiagram}).strOut.toUtf8();
}

// The tool as nobody, with the arguments given.
inline SRun runAsUser(const QStringList& listArgs)
{
    return runProgram(QStringLiteral("setpriv"),
        QStringList{QStringLiteral("--reuid=%1").arg(kUser), QStringLiteral("--regid=%1").arg(kUser),
            QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral(BLOCKORDER_TOOL)}
            + listArgs);
}

#endif // BLOCKORDER_TESTS_TOOLFILES_H
