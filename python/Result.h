// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_RESULT_H
#define BLOCKORDER_PYTHON_RESULT_H

// The Python face of one ordered diagram: the program's result type, read
// through the program's own formats, so that what Python sees is what the
// program prints, byte for byte.

#include "Bindings.h"

#include "order/OrderResult.h"
#include "order/RunNotes.h"
#include "order/Vocabulary.h"
#include "read/DiagramReader.h"

#include <QStringList>

#include <memory>
#include <string>

namespace blockorder {
namespace python {

/** @short What a result was made from, to make it again in another process. */
struct SResultSource
{
    QByteArray baInput; // the bytes the reader read
    QString strSource; // their name in messages
    std::string strOrder; // order= as given
    QStringList listDelayTypes; // delay_types as taken
    bool bDelayTypesGiven = false; // or None
    EAlgebraicLoops eAlgebraic = EAlgebraicLoops::Warn; // algebraic_loops=
};

class CResult
{
public:
    CResult(std::unique_ptr<CDiagramReader> pReader, SOrderResult result, QString strLang, SRunNotes notes,
        SResultSource source);

    const SToolDiagram& diagram() const { return m_pReader->diagram(); }
    const SOrderResult& result() const { return m_result; }
    const QString& lang() const { return m_strLang; }
    const SResultSource& source() const { return m_source; }

    /** @short The JSON result as the program writes it; made once. */
    py::str json();
    /** @short That JSON parsed: the mapping's contents; made once. */
    const py::dict& mapping();

private:
    std::unique_ptr<CDiagramReader> m_pReader; // holds the diagram
    SOrderResult m_result;
    QString m_strLang; // the language of every text
    SRunNotes m_notes; // what the run said beside the result, for the JSON
    SResultSource m_source;
    py::object m_objJson;
    py::dict m_mapping;
    bool m_bParsed = false;
};

/** @short The result of @p source ordered again in @p strLang, as order() made it; for unpickling. */
CResult orderAgain(const SResultSource& source, const QString& strLang);

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_RESULT_H
