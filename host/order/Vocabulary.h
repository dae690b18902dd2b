// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_HOST_VOCABULARY_H
#define BLOCKORDER_HOST_VOCABULARY_H

// The names that the faces (the program's options, the JSON result, the
// Python module) give their choices, each written once here: the orders,
// the formats, the modes for algebraic loops and the languages, and the
// one reading of a list of delaying block types.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

/** @short Which of the library's checks orders the diagram. */
enum class EOrder { Walk, Dataflow };
/** @short What a result is written as. */
enum class EFormat { Table, Json, Dot, Svg, Html };
/** @short What a feedback loop without a delaying block does to a run. */
enum class EAlgebraicLoops { Warn, Error, Ignore };

/** @short One value of a choice and its name; the first of a choice is its default. */
struct SNamedValue
{
    const char* pName;
    int nValue;
};
using CNames = std::vector<SNamedValue>;

const CNames& orderNames();
const CNames& formatNames();
const CNames& algebraicLoopNames();
/** @short The languages of the messages, as --lang and lang= name them. */
const CNames& languageNames();

/** @short The name of @p nValue in @p names. */
const char* nameOf(const CNames& names, int nValue);
/** @short The value named @p strName, in @p pValue; false when no value has that name. */
bool valueNamed(const CNames& names, const std::string& strName, int* pValue);
/** @short Whether @p strLang names a language of the messages. */
bool isLanguage(const QString& strLang);

/** @short The names, each as @p pQuote wraps it, joined: "a, b or c" when @p strOr is " or ", else all by ", ". */
QString nameList(const CNames& names, const QString& strOr = QString(), const char* pQuote = "");

/** @short The block types that hold their output for a step unless told otherwise. */
QStringList defaultDelayTypes();

/**
 * @short A comma-separated list of block types as --delay-types and
 * delay_types= take it: "delay, unitdelay" names two types, each trimmed,
 * and empty entries name none; "+integrator" adds one to the default list
 * (@p pAdded, when given, says whether it did).
 */
QStringList delayTypeList(QString strList, bool* pAdded = nullptr);

#endif // BLOCKORDER_HOST_VOCABULARY_H
