// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_TOOLOPTIONS_H
#define BLOCKORDER_TOOL_TOOLOPTIONS_H

// The command line of the host: each option's values named once, in a
// table that gives the help, the check of what was typed, its message and
// the value the program goes on with.

#include "order/OrderResult.h"
#include "picture/LayoutProcess.h"

#include <QByteArray>
#include <QString>

#include <functional>

/** @short What a run was asked to do. */
struct SToolOptions
{
    EFormat eFormat = EFormat::Table;
    QString strLang; // "zh" or "en"
    EAlgebraicLoops eAlgebraic = EAlgebraicLoops::Warn;
    SOrderOptions order; // the order, and which types delay
    bool bDelayTypesGiven = false; // --delay-types was given
    bool bDelayTypesAdded = false; // as "+types": added to the default list
    bool bStrict = false; // --strict: warnings fail the run
    SLayoutLimits layout;
    QByteArray baInput; // the diagram's name as given; "-": standard input
    QByteArray baOutput = "-"; // the result's; "-": standard output
    QString strExplain; // --explain: the block whose level to explain, or empty
    bool bDiff = false; // "diff OLD NEW": baOld against baInput
    QByteArray baOld;
};

/**
 * @short Reads the command line into @p pOptions.
 *
 * The language comes first (--lang, or the locale's): @p useLanguage is
 * called with it before any text is made, so that the help and every
 * message are in it; it returns false with its reason when it cannot.
 * @return -1 to go on; otherwise the run is over (help, version, bad
 *         usage) and this is its exit status, with @p pError the message
 *         to print when there is one.
 */
int parseOptions(int argc, char** argv, SToolOptions* pOptions, QString* pError,
    const std::function<bool(const QString&, QString*)>& useLanguage);

#endif // BLOCKORDER_TOOL_TOOLOPTIONS_H
