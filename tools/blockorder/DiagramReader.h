// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_DIAGRAMREADER_H
#define BLOCKORDER_TOOL_DIAGRAMREADER_H

#include "ToolDiagram.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <vector>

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

    /** @short JSON value types, as the messages name them. */
    enum class EJson { Missing, Null, Bool, Number, String, Array, Object };

    /** @short One field's value: its type, and its text or number. */
    struct SField
    {
        EJson eType = EJson::Missing;
        QString strText;
        double dNumber = 0;
    };
    struct SRawBlock
    {
        EJson eType = EJson::Missing;
        SField id, type, name, inPorts;
        EJson eProperties = EJson::Missing;
        std::vector<std::pair<QString, SField>> vecProperty;
    };
    struct SRawWire
    {
        EJson eType = EJson::Missing;
        SField from, to, outPort, inPort;
    };
    /** @short What the parser kept of a file. */
    struct SRaw
    {
        EJson eRoot = EJson::Missing;
        EJson eBlocks = EJson::Missing;
        EJson eWires = EJson::Missing;
        std::vector<SRawBlock> vecBlock;
        std::vector<SRawWire> vecWire;
    };

private:
    bool fail(const QString& strWhat);
    bool readBlocks(const SRaw& raw);
    bool readWires(const SRaw& raw);
    bool readPort(const SField& field, const char* pKey, const QString& strWhere, int* pPort);

    SToolDiagram m_diagram;
    QString m_strSource;
    QString m_strError;
};

#endif // BLOCKORDER_TOOL_DIAGRAMREADER_H
