// SPDX-License-Identifier: BSD-3-Clause
// Running the command-line host as a user runs it, for the tests that
// include this with BLOCKORDER_TOOL and BLOCKORDER_EXAMPLES defined.
#ifndef BLOCKORDER_TESTS_TOOLRUN_H
#define BLOCKORDER_TESTS_TOOLRUN_H

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct SRun
{
    int nExit = -1; // -2: ended by a signal
    QString strOut;
    QString strErr;
};

// The tool takes its language from the locale: tests run it under a Chinese
// one, as most of its users do, unless they pass --lang or an environment.
inline QProcessEnvironment toolEnvironment(const QString& strLang = QStringLiteral("zh_CN.UTF-8"))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* pName : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QLatin1String(pName));
    environment.insert(QStringLiteral("LANG"), strLang);
    return environment;
}

inline SRun runProgram(const QString& strProgram, const QStringList& listArgs, const QByteArray& baStdin = QByteArray(),
                       const QProcessEnvironment& environment = toolEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(strProgram, listArgs);
    process.waitForStarted();
    process.write(baStdin);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    SRun run;
    run.nExit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.strOut = QString::fromUtf8(process.readAllStandardOutput());
    run.strErr = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline SRun runTool(const QStringList& listArgs, const QByteArray& baStdin = QByteArray())
{
    return runProgram(QStringLiteral(BLOCKORDER_TOOL), listArgs, baStdin);
}

// Runs a shell line with the tool as "$0"; the arguments follow as $1, $2...
inline SRun runShell(const QString& strLine, const QStringList& listArgs)
{
    return runProgram(QStringLiteral("/bin/sh"),
        QStringList{QStringLiteral("-c"), strLine, QStringLiteral(BLOCKORDER_TOOL)} + listArgs);
}

inline QString example(const char* pName)
{
    return QStringLiteral(BLOCKORDER_EXAMPLES "/%1.json").arg(QLatin1String(pName));
}

inline QByteArray readFile(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeFile(const QString& strPath, const QByteArray& baData)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(baData);
}

#endif // BLOCKORDER_TESTS_TOOLRUN_H
