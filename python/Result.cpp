// SPDX-License-Identifier: BSD-3-Clause
// Result: a read-only mapping over the JSON result, and the program's other
// formats; every text is made in the language the diagram was ordered in.
#include "Result.h"

#include "order/SequenceText.h"

#include "Arguments.h"
#include "Language.h"
#include "PropertyValue.h"
#include "WithoutGil.h"
#include "format/ResultFormat.h"
#include "picture/LayoutProcess.h"

#include <stdexcept>
#include <utility>

namespace blockorder {
namespace python {

CResult::CResult(std::unique_ptr<CDiagramReader> pReader, SOrderResult result, QString strLang, SRunNotes notes,
    SResultSource source)
    : m_pReader(std::move(pReader))
    , m_result(std::move(result))
    , m_strLang(std::move(strLang))
    , m_notes(std::move(notes))
    , m_source(std::move(source))
{
    Q_ASSERT(m_pReader != nullptr);
}

namespace {

// One of the program's formats, made without the GIL in the result's language.
template <typename FFormat> QByteArray formatted(const CResult& result, FFormat format)
{
    QByteArray baOut;
    withoutGil([&] {
        const CLanguageLock lock(result.lang());
        baOut = format(result.diagram(), result.result());
    });
    return baOut;
}

// The picture, or the reason why there is none; the layout runs in a child
// process of its own (LayoutProcess.h), as it does for the program.
bool picture(const CResult& result, QByteArray* pSvg, QString* pError)
{
    bool bDrawn = false;
    withoutGil([&] {
        const CLanguageLock lock(result.lang());
        bDrawn = formatSvg(result.diagram(), result.result(), SLayoutLimits(), pSvg, pError);
    });
    return bDrawn;
}

// The page, whose picture is laid out as above.
QByteArray page(const CResult& result)
{
    QByteArray baPage;
    withoutGil([&] {
        const CLanguageLock lock(result.lang());
        baPage = formatHtml(result.diagram(), result.result(), SLayoutLimits(), result.source().strSource);
    });
    return baPage;
}

// A picture that cannot be made becomes a ValueError here, with the reason as its text. The
// notebook's _repr_svg_ uses the same picture() but answers None.
py::str svg(const CResult& result)
{
    QByteArray baSvg;
    QString strError;
    if (!picture(result, &baSvg, &strError))
        throw py::value_error(strError.toStdString());
    return toPython(baSvg);
}

py::str table(const CResult& result)
{
    return toPython(formatted(result, formatTable));
}
py::str html(const CResult& result)
{
    return toPython(page(result));
}
py::str dot(const CResult& result)
{
    return toPython(formatted(
        result, [](const SToolDiagram& diagram, const SOrderResult& order) { return formatDot(diagram, order); }));
}

// One row per block in the sequence, as the levels of the JSON, for a table or a DataFrame.
py::list rows(const CResult& result)
{
    const SToolDiagram& diagram = result.diagram();
    const SOrderResult& order = result.result();
    py::list list;
    if (!order.bOk)
        return list;
    int nStep = 0;
    for (const int nBlock : order.vecSequence.empty() ? order.order() : order.vecSequence) {
        const SToolBlock block = diagram.vecBlock[std::size_t(nBlock)];
        const int nLoop = order.vecLoopOf[std::size_t(nBlock)];
        py::dict row;
        row["id"] = toPython(block.strId);
        row["name"] = toPython(block.strName);
        row["type"] = toPython(block.strType);
        row["level"] = order.vecLevel[std::size_t(nBlock)];
        row["step"] = ++nStep;
        row["loop"] = nLoop < 0 ? py::object(py::none()) : py::object(py::int_(nLoop + 1));
        list.append(row);
    }
    return list;
}

// The diagram and its levels as a networkx.MultiDiGraph: one node per
// block by id, one edge per wire (parallel wires kept) with its ports.
py::object toNetworkx(const CResult& result)
{
    const SToolDiagram& diagram = result.diagram();
    const SOrderResult& order = result.result();
    py::object objGraph = py::module_::import("networkx").attr("MultiDiGraph")();
    const py::object addNode = objGraph.attr("add_node");
    const py::object addEdge = objGraph.attr("add_edge");
    std::vector<py::str> vecId;
    vecId.reserve(diagram.vecBlock.size());
    std::size_t nBlock = 0;
    for (const SToolBlock& block : diagram.vecBlock) {
        vecId.push_back(toPython(block.strId));
        const int nLoop = order.vecLoopOf.empty() ? -1 : order.vecLoopOf[nBlock];
        // The properties the order reads, as the file gives them.
        py::dict properties;
        for (auto it = block.mapProperties.cbegin(); it != block.mapProperties.cend(); ++it)
            properties[toPython(it.key())] = fromVariant(it.value());
        if (!block.vecDelayedInput.empty()) {
            py::list ports;
            for (const int nInPort : block.vecDelayedInput)
                ports.append(nInPort);
            properties["delayedInputs"] = ports;
        }
        addNode(vecId.back(), py::arg("name") = toPython(block.strName), py::arg("type") = toPython(block.strType),
            py::arg("in_ports") = block.nInPorts, py::arg("properties") = properties,
            py::arg("level") = order.bOk ? py::object(py::int_(order.vecLevel[nBlock])) : py::object(py::none()),
            py::arg("loop") = nLoop < 0 ? py::object(py::none()) : py::object(py::int_(nLoop + 1)));
        ++nBlock;
    }
    for (const SToolWire& wire : diagram.vecWire)
        addEdge(vecId[std::size_t(wire.nFrom)], vecId[std::size_t(wire.nTo)], py::arg("out_port") = wire.nOutPort,
            py::arg("in_port") = wire.nInPort);
    objGraph.attr("graph")["ok"] = order.bOk;
    return objGraph;
}

// The state: (input bytes, source name, order, delay types or None, algebraic_loops, lang).
py::tuple pickled(const CResult& result)
{
    const SResultSource& source = result.source();
    py::list listTypes;
    for (const QString& strType : source.listDelayTypes)
        listTypes.append(toPython(strType));
    return py::make_tuple(py::bytes(source.baInput.constData(), std::size_t(source.baInput.size())),
        toPython(source.strSource), source.strOrder,
        source.bDelayTypesGiven ? py::object(listTypes) : py::object(py::none()),
        nameOf(algebraicLoopNames(), int(source.eAlgebraic)), toPython(result.lang()));
}

CResult unpickled(const py::tuple& state)
{
    if (state.size() != 6)
        throw std::runtime_error("not a pickled blockorder.Result");
    SResultSource source;
    const std::string strInput = state[0].cast<std::string>();
    source.baInput = QByteArray(strInput.data(), int(strInput.size()));
    source.strSource = toQString(state[1].cast<std::string>());
    source.strOrder = state[2].cast<std::string>();
    source.bDelayTypesGiven = !state[3].is_none();
    if (source.bDelayTypesGiven)
        for (const py::handle objType : state[3].cast<py::list>())
            source.listDelayTypes << toQString(objType.cast<std::string>());
    int nAlgebraic = 0;
    if (!valueNamed(algebraicLoopNames(), state[4].cast<std::string>(), &nAlgebraic))
        throw std::runtime_error("not a pickled blockorder.Result");
    source.eAlgebraic = EAlgebraicLoops(nAlgebraic);
    return orderAgain(source, languageArgument(state[5]));
}

} // namespace

py::str CResult::json()
{
    if (!m_objJson)
        m_objJson = toPython(formatted(*this, [this](const SToolDiagram& diagram, const SOrderResult& order) {
            return formatJsonRun(diagram, order, m_notes);
        }));
    return py::reinterpret_borrow<py::str>(m_objJson);
}

const py::dict& CResult::mapping()
{
    // m_mapping is an empty dict from the start, so a flag has to say whether it was filled. The
    // flag is set last: if formatting or json.loads throws, the next call tries again.
    if (!m_bParsed) {
        m_mapping = py::module_::import("json").attr("loads")(json());
        m_bParsed = true;
    }
    return m_mapping;
}

void defineResult(py::module_& module)
{
    py::class_<CResult> cls(module, "Result", R"doc(
The result of order(): a read-only mapping that reads as the JSON result
(``result["ok"]``, ``result["levels"]``, ``result["feedback"]``, ...), and the
program's formats of it. Every text is in the language the diagram was
ordered in. The mapping's values are parsed once from to_json(); changing
one changes only what this mapping returns, never the formats.
)doc");
    cls.def("to_json", &CResult::json,
        "The JSON result, exactly as ``blockorder --format json`` writes it for the same diagram and options.");
    cls.def(
        "to_dict", [](CResult& result) { return py::module_::import("json").attr("loads")(result.json()); },
        "The JSON result as a new plain dict (json.dumps takes it), independent of this result.");
    cls.def("rows", &rows, R"doc(
One dict per block in the sequence, as result["levels"], with id, name,
type, level, step and loop (its loop's number in loops, from 1, or None): rows for
pandas.DataFrame. Empty when the check failed.
)doc");
    cls.def("to_networkx", &toNetworkx, R"doc(
The diagram as a networkx.MultiDiGraph (a DiGraph that keeps parallel
wires): a node per block id with name, type, in_ports, properties (those
the order reads), level (None when the check failed) and loop; an edge
src -> dst per wire with out_port and in_port; graph["ok"]. networkx is
imported only here; diagram_from_networkx() makes the diagram again.
)doc");
    cls.def(py::pickle(&pickled, &unpickled));
    cls.def("table", &table, "The table, as ``blockorder --format table`` prints it.");
    cls.def("dot", &dot, "The Graphviz graph, as ``blockorder --format dot`` writes it.");
    cls.def("svg", &svg, R"doc(
The picture as SVG, as ``blockorder --format svg`` draws it.

Raises ValueError when the diagram is too large to draw or Graphviz fails.
)doc");
    cls.def("html", &html, "The self-contained report page, as ``blockorder --format html`` writes it.");
    cls.def(
        "explain",
        [](const CResult& result, const std::string& strId) {
            const SOrderResult& order = result.result();
            if (!order.bOk || !order.bStages)
                throw py::value_error("no level to explain: the diagram is not levelled in the dataflow order");
            const QString strWanted = toQString(strId);
            const SToolDiagram& diagram = result.diagram();
            for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b)
                if (diagram.vecBlock[b].strId == strWanted)
                    return toPython(formatted(result, [b](const SToolDiagram& d, const SOrderResult& r) {
                        return (explainLines(d, r, int(b)).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
                    }));
            throw py::key_error(strId);
        },
        py::arg("id"), R"doc(
Why a block stands at its level, as ``blockorder --explain ID`` prints it:
the chain of wires from a block of level 1, each from a block one level
below. KeyError for an id no block has; ValueError unless the diagram was
levelled in the dataflow order.
)doc");
    cls.def(
        "_repr_svg_",
        [](const CResult& result) -> py::object {
            QByteArray baSvg;
            QString strError;
            return picture(result, &baSvg, &strError) ? py::object(toPython(baSvg)) : py::object(py::none());
        },
        "The picture for a notebook; None when there is none, so that the notebook shows something else.");
    cls.def(
        "_repr_html_",
        [](const CResult& result) {
            // The page in a frame of its own, so that its styles and scripts
            // stay out of the notebook's.
            const QString strPage = QString::fromUtf8(page(result));
            return toPython(QStringLiteral("<iframe srcdoc=\"%1\" sandbox=\"allow-scripts\" "
                                           "style=\"width: 100%; height: 36em; border: 0\"></iframe>")
                                .arg(strPage.toHtmlEscaped()));
        },
        "The report page for a notebook, in an iframe of its own.");
    cls.def(
        "__getitem__",
        [](CResult& result, const py::object& objKey) -> py::object {
            const py::dict& mapping = result.mapping();
            if (!mapping.contains(objKey)) {
                // The key itself, as a dict raises it.
                PyErr_SetObject(PyExc_KeyError, objKey.ptr());
                throw py::error_already_set();
            }
            return mapping[objKey];
        },
        "The value of a key of the JSON result; KeyError for a key it does not have.");
    cls.def(
        "__len__", [](CResult& result) { return result.mapping().size(); }, "The number of keys.");
    cls.def(
        "__iter__", [](CResult& result) { return py::iter(result.mapping()); }, "The keys, in the JSON's order.");
    cls.def(
        "__contains__", [](CResult& result, const py::object& objKey) { return result.mapping().contains(objKey); },
        "Whether the JSON result has the key.");
    cls.def(
        "keys", [](CResult& result) { return result.mapping().attr("keys")(); }, "The keys of the JSON result.");
    cls.def(
        "values", [](CResult& result) { return result.mapping().attr("values")(); }, "Its values.");
    cls.def(
        "items", [](CResult& result) { return result.mapping().attr("items")(); }, "Its items.");
    cls.def(
        "get",
        [](CResult& result, const py::object& objKey, const py::object& objDefault) {
            return result.mapping().attr("get")(objKey, objDefault);
        },
        py::arg("key"), py::arg("default") = py::none(), "The value for key, or default.");
    cls.def(
        "__eq__",
        [](CResult& result, const py::object& objOther) -> py::object {
            if (py::isinstance<CResult>(objOther))
                return py::bool_(result.mapping().equal(objOther.cast<CResult&>().mapping()));
            if (py::isinstance<py::dict>(objOther))
                return py::bool_(result.mapping().equal(objOther));
            return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        },
        "Equal to a Result or a dict with the same contents.");
    cls.def(
        "__repr__",
        [](const CResult& result) {
            const SOrderResult& order = result.result();
            return QStringLiteral("<blockorder.Result ok=%1 blocks=%2 wires=%3 loops=%4>")
                .arg(order.bOk ? QStringLiteral("True") : QStringLiteral("False"),
                    QString::number(result.diagram().vecBlock.size()), QString::number(result.diagram().vecWire.size()),
                    QString::number(order.vecLoop.size()))
                .toStdString();
        },
        "The result's size at a glance.");
    py::module_::import("collections.abc").attr("Mapping").attr("register")(cls);
}

} // namespace python
} // namespace blockorder
