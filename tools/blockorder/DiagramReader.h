// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_DIAGRAMREADER_H
#define BLOCKORDER_TOOL_DIAGRAMREADER_H

#include "ToolDiagram.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <vector>

struct SRawDiagram;
struct SRawField;

/**
 * @short Reads a diagram file (JSON) and checks it completely before any
 * block is made, so that bad input never yields a partial result.
 *
 * The file is read by a streaming parser that keeps only what a diagram
 * needs (the fields of blocks and wires, and the type of everything else),
 * so the memory stays a small multiple of the file's size.
 */
class CDiagramReader
{
    Q_DECLARE_TR_FUNCTIONS(CDiagramReader)

public:
    /**
     * @param baData the file's contents.
     * @param strSource the name to put in messages (the path, or "-").
     * @return false with errorString() set when the input is not a valid diagram.
     */
    bool read(const QByteArray& baData, const QString& strSource);

    const SToolDiagram& diagram() const { return m_diagram; }
    QString errorString() const { return m_strError; }

private:
    bool fail(const QString& strWhat);
    bool readBlocks(const SRawDiagram& raw);
    bool readWires(const SRawDiagram& raw);
    bool readPort(const SRawField& field, const char* pKey, const QString& strWhere, int* pPort);

    SToolDiagram m_diagram;
    QString m_strSource;
    QString m_strError;
};

#endif // BLOCKORDER_TOOL_DIAGRAMREADER_H
