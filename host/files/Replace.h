// SPDX-License-Identifier: BSD-3-Clause
// Files written aside and renamed into place: a new file, and a file whose
// whole identity a new file can take.
#ifndef BLOCKORDER_HOST_REPLACE_H
#define BLOCKORDER_HOST_REPLACE_H

#include <QByteArray>

#include <sys/stat.h>

namespace blockorder {

enum class EReplace {
    Done,
    InPlace, // the new file could not be everything the old one is, or the directory refuses the rename
    Raced, // another file took the name meanwhile: look again
    Failed
};

/**
 * @short Writes a new file under @p baBase in @p nDir, where nothing is:
 * aside, synced, then linked into place only if the name is still free
 * (RENAME_NOREPLACE), the directory synced; mode as the shell's ">" gives.
 * Failed with the reason in @p pErrno, nothing left behind.
 */
EReplace writeNew(int nDir, const QByteArray& baBase, const QByteArray& baData, int* pErrno);

/**
 * @short Writes a file aside with everything the file @p nOld (status
 * @p old) is, the data first and then its owner, its extended attributes
 * (ACLs and capabilities among them) and no other, its chattr flags d, A
 * and S, and its mode with the set-id bits, which a write would clear;
 * synced and renamed over @p baBase in @p nDir, the directory synced.
 */
EReplace replaceByRename(
    int nDir, const QByteArray& baBase, int nOld, const struct stat& old, const QByteArray& baData, int* pErrno);

} // namespace blockorder

#endif // BLOCKORDER_HOST_REPLACE_H
