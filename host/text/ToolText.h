// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_TOOLTEXT_H
#define BLOCKORDER_TOOL_TOOLTEXT_H

#include <QCoreApplication>

/**
 * @short The one translation context of the command-line host's own texts,
 * "blockorder": every text it shows is CToolText::tr("..."), which lupdate
 * finds, so that translations/blockorder_zh.ts holds each of them.
 */
class CToolText
{
    Q_DECLARE_TR_FUNCTIONS(blockorder)
};

#endif // BLOCKORDER_TOOL_TOOLTEXT_H
