// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_CONNECTIONCHECK_H
#define BLOCKORDER_CONNECTIONCHECK_H

// The checks on the blocks that both orders start with, in one place, so
// that CheckConnection() and CheckDataflow() make the same calls on the
// same blocks in the same order and say the same things.

#include <QSet>
#include <QString>

class CBlock;

namespace blockorder {

class CTreeState;

/**
 * @short Empties @p strErrMsg and the findings, then checks every node's
 * measurement points and input wiring, appending an entry per failure.
 * @return true when every block passed.
 */
bool checkBlocks(CTreeState& state, QString& strErrMsg, QSet<CBlock*>& setErrBlock);

} // namespace blockorder

#endif // BLOCKORDER_CONNECTIONCHECK_H
