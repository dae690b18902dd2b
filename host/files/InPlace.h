// SPDX-License-Identifier: BSD-3-Clause
// Writing a file over its own content, for a file that a rename would not
// keep (more than one link, an owner or a directory that refuses it).
#ifndef BLOCKORDER_HOST_INPLACE_H
#define BLOCKORDER_HOST_INPLACE_H

#include <QByteArray>
#include <QString>

namespace blockorder {

/** @short The suffix of the kept copy's name: "report.txt" is kept as "report.txt.blockorder-old". */
constexpr const char* kKeptSuffix = ".blockorder-old";

/**
 * @short Writes @p baData over the regular file @p nFd (opened for
 * writing), which @p baPath names, keeping its inode.
 *
 * A run at a time (an exclusive lock on the file). Before anything of the
 * file is written over, a complete copy of its content is on disk and
 * synced, beside the name in @p nDir (NAME.blockorder-old), or where that
 * directory takes no new file, in $TMPDIR or /tmp (blockorder-old-XXXXXXXX,
 * mode 0600); the new content is written over the old from the start, the
 * rest cut off, synced, and only then the copy removed. So whenever the
 * process ends, the file holds the old content, the new one, or the copy
 * is there. A failed write puts the old content back from the copy; where
 * even that fails the copy stays and @p pError says so and names it.
 * Refused before anything changes: the result or the old content past the
 * file-size limit, a copy that cannot be made, a file that cannot be read
 * (nothing could be kept), a copy left by an earlier run.
 */
bool writeInPlace(
    const QByteArray& baPath, int nFd, int nDir, const QByteArray& baBase, const QByteArray& baData, QString* pError);

} // namespace blockorder

#endif // BLOCKORDER_HOST_INPLACE_H
