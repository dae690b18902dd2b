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
 * @short Reads a diagram file (JSON) and checks it completely before any
 * block is made, so that bad input never yields a partial result.
 *
 * The file is read in one pass by a streaming parser; each block and wire
 * is checked as soon as it closes and kept only as the diagram needs it,
 * so the memory is the file and the diagram, and a file that cannot be a
 * diagram is refused at its first element that cannot belong to one. A key
 * that one object holds twice is refused with its byte offset.
 */
class CDiagramReader
{
    Q_DECLARE_TR_FUNCTIONS(blockorder) // the host's one context (ToolText.h)

public:
    /**
     * @param baData the file's contents.
     * @param strSource the name to put in messages (the path, or "-").
     * @return false with errorString() set when the input is not a valid diagram.
     */
    bool read(const QByteArray& baData, const QString& strSource);

    const SToolDiagram& diagram() const { return m_diagram; }
    QString errorString() const { return m_strError; }
    /** @short After a read: keys that look like a slip of one the tool reads, one line each. */
    const QStringList& warnings() const { return m_listWarning; }
    /** @short After a failed read: the byte offset at fault (the last byte read for an element refused). */
    qint64 errorOffset() const { return m_nErrorOffset; }

private:
    bool fail(const QString& strWhat, qint64 nOffset);

    SToolDiagram m_diagram;
    QString m_strSource;
    QString m_strError;
    QStringList m_listWarning;
    qint64 m_nErrorOffset = -1;
};

#endif // BLOCKORDER_TOOL_DIAGRAMREADER_H
