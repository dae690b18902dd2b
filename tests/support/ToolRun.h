// SPDX-License-Identifier: BSD-3-Clause
// Running the command-line host as a user runs it, for the tests that
// include this with BLOCKORDER_TOOL and BLOCKORDER_EXAMPLES defined.
#ifndef BLOCKORDER_TESTS_TOOLRUN_H
#define BLOCKORDER_TESTS_TOOLRUN_H

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct SRun
{
    int nExit = -1; // -2: ended by a signal
    QString strOut;
    QString strErr;
};

// The tool takes its language from the locale: tests run it under an English
// one unless they pass --lang or an environment of their own.
inline QProcessEnvironment toolEnvironment(const QString& strLang = QStringLiteral("en_US.UTF-8"))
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

// Small diagrams that several tool tests write.
// Blocks as "ID:type" or "ID:type:delays" / "ID:type:nodelay" (the block's
// own "delaysOutput"), wires as "A>B:n"; each block gets as many input ports
// as it has wires in.
inline QByteArray loopDiagram(const char* pBlocks, const char* pWires)
{
    QJsonArray blocks;
    QJsonArray wires;
    std::map<QString, int> mapPorts;
    for (const QString& strWire : QString::fromLatin1(pWires).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QJsonObject wire;
        const QString strTo = strWire.section(QLatin1Char('>'), 1).section(QLatin1Char(':'), 0, 0);
        wire.insert(QStringLiteral("from"), strWire.section(QLatin1Char('>'), 0, 0));
        wire.insert(QStringLiteral("to"), strTo);
        wire.insert(QStringLiteral("inPort"), strWire.section(QLatin1Char(':'), 1).toInt());
        ++mapPorts[strTo];
        wires.append(wire);
    }
    for (const QString& strBlock : QString::fromLatin1(pBlocks).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList listPart = strBlock.split(QLatin1Char(':'));
        QJsonObject block;
        block.insert(QStringLiteral("id"), listPart[0]);
        block.insert(QStringLiteral("type"), listPart[1]);
        block.insert(QStringLiteral("inPorts"), mapPorts[listPart[0]]);
        // A third part: "delays" or "nodelay" for the block's "delaysOutput",
        // "inN" for input N alone not feeding through.
        if (listPart.size() > 2 && listPart[2].startsWith(QLatin1String("in")))
            block.insert(QStringLiteral("properties"),
                QJsonObject{{QStringLiteral("delayedInputs"), QJsonArray{listPart[2].mid(2).toInt()}}});
        else if (listPart.size() > 2)
            block.insert(QStringLiteral("properties"),
                QJsonObject{{QStringLiteral("delaysOutput"), listPart[2] == QLatin1String("delays")}});
        blocks.append(block);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("blocks"), blocks}, {QStringLiteral("wires"), wires}})
        .toJson(QJsonDocument::Compact);
}

inline QString loopLines(const QString& strTable)
{
    QStringList listLoop;
    for (const QString& strLine : strTable.split(QLatin1Char('\n')))
        if (strLine.startsWith(QLatin1String("loop ")))
            listLoop << strLine;
    return listLoop.join(QLatin1Char('\n'));
}

inline QByteArray diagramWithNames(const QStringList& listNames, const QStringList& listIds = {})
{
    QJsonArray blocks;
    for (int i = 0; i < listNames.size(); ++i)
        blocks.append(
            QJsonObject{{QStringLiteral("id"), i < listIds.size() ? listIds[i] : QStringLiteral("B%1").arg(i)},
                {QStringLiteral("name"), listNames[i]}});
    return QJsonDocument(QJsonObject{{QStringLiteral("blocks"), blocks}, {QStringLiteral("wires"), QJsonArray()}})
        .toJson(QJsonDocument::Compact);
}

#ifdef BLOCKORDER_VALIDATOR
inline QJsonObject parseJson(const QString& strText)
{
    return QJsonDocument::fromJson(strText.toUtf8()).object();
}

// What a real JSON Schema validator (Debian's python3-jsonschema, which
// only /usr/bin/python3 sees) says of a document: empty when it validates.
inline QString schemaErrors(const char* pSchema, const QByteArray& baDocument)
{
    const SRun run = runProgram(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(BLOCKORDER_VALIDATOR), QStringLiteral(BLOCKORDER_SCHEMAS "/%1").arg(QLatin1String(pSchema)),
            QStringLiteral("-")},
        baDocument);
    if (run.nExit == 0)
        return QString();
    return run.strOut + run.strErr + QStringLiteral(" (exit %1)").arg(run.nExit);
}

// A JSON result of the tool, checked against its schema first.
inline QJsonObject parseResult(const QString& strText)
{
    const QString strErrors = schemaErrors("result.schema.json", strText.toUtf8());
    EXPECT_TRUE(strErrors.isEmpty()) << strErrors.toStdString();
    return parseJson(strText);
}

inline const char* const kTankErrors =
    "Feed flow 输入测点未设置^Heater controller 未关联所有输入端口^Steam valve 输出测点未设置^";
#endif

#endif // BLOCKORDER_TESTS_TOOLRUN_H
