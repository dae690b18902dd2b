// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_DIAGRAMREADER_H
#define BLOCKORDER_TOOL_DIAGRAMREADER_H

#include "read/ToolDiagram.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <vector>

/**
 * @short One thing the reader says about the file: an error, which refuses
 * it, or a warning, a key or value that is read but looks like a slip.
 */
struct SReadNote
{
    bool bError = true;
    /** @short The byte that it is about, -1 for the file as a whole; line and column from 1 (0: none). */
    qint64 nOffset = -1;
    qint64 nLine = 0;
    qint64 nColumn = 0;
    /** @short What, without the file's name or the place. */
    QString strText;
    /**
     * @short What kind, for programs. Errors: "json", "shape", "repeated-key",
     * "block", "wire", "too-large"; warnings: "key-slip",
     * "property-out-of-place", "type-case".
     */
    const char* pCode = "";
    /** @short The file it is about as messages write it, where a run reads two ("diff"); else empty. */
    QString strFile;
};

/**
 * @short Reads a diagram file (JSON) and checks it completely before any
 * block is made, so that bad input never yields a partial result.
 *
 * The file is read in one pass by a streaming parser; each block and wire
 * is checked as soon as it closes and kept only as the diagram needs it,
 * so the memory is the file and the diagram, and a file that cannot be a
 * diagram is refused at its first element that cannot belong to one. A key
 * that one object holds twice is refused with its byte offset.
 *
 * A fault of one block or wire does not stop the reading: the reader goes
 * on to the next, so that one run names every mistake, up to kMaxErrors;
 * a fault of the JSON itself or of the document's shape stops it there.
 */
class CDiagramReader
{
    Q_DECLARE_TR_FUNCTIONS(blockorder) // the host's one context (ToolText.h)

public:
    /** @short The most errors that one read reports; it stops at the next. */
    static constexpr int kMaxErrors = 20;

    /**
     * @param baData the file's contents.
     * @param strSource the name to put in messages (the path, or "-").
     * @return false with errorString() set when the input is not a valid diagram.
     */
    bool read(const QByteArray& baData, const QString& strSource);

    const SToolDiagram& diagram() const { return m_diagram; }
    /** @short After a failed read: its first error, as line() writes it; without its place if not @p bPlace. */
    QString errorString(bool bPlace = true) const;
    /** @short After a failed read: the byte offset of its first error. */
    qint64 errorOffset() const;
    /** @short After a read: its errors and warnings, in the order of the file. */
    const std::vector<SReadNote>& notes() const { return m_vecNote; }
    int errorCount() const { return m_nErrors; }
    int warningCount() const { return int(m_vecNote.size()) - m_nErrors; }
    /** @short Whether the read stopped at kMaxErrors, before the end of the file. */
    bool stoppedEarly() const { return m_bStopped; }
    /** @short A note as one line, as compilers write them: "FILE:LINE:COLUMN: [warning: ]what". */
    QString line(const SReadNote& note, bool bPlace = true) const;

private:
    bool fail(const QString& strWhat, qint64 nOffset, const char* pCode);
    void placeNotes(const char* pBegin);

    SToolDiagram m_diagram;
    QString m_strSource;
    std::vector<SReadNote> m_vecNote;
    int m_nErrors = 0;
    bool m_bStopped = false;
};

#endif // BLOCKORDER_TOOL_DIAGRAMREADER_H
