// SPDX-License-Identifier: BSD-3-Clause
// order(): the program's run in-process. The same reader, the same ordering
// through the library and the same formats; only the arguments come from
// Python and the algebraic loops are a warning or an exception.
#include "Arguments.h"
#include "Bindings.h"
#include "FreshTree.h"
#include "Input.h"
#include "Interruptible.h"
#include "Language.h"
#include "Result.h"
#include "WithoutGil.h"

#include "order/LoopText.h"
#include "order/OrderResult.h"
#include "order/RunNotes.h"
#include "order/Vocabulary.h"

#include <atomic>
#include <memory>
#include <utility>

#include <unistd.h>

namespace blockorder {
namespace python {

namespace {

SOrderOptions orderOptions(const std::string& strOrder, const py::object& objDelayTypes)
{
    SOrderOptions options;
    options.eOrder = orderArgument(strOrder);
    // As --delay-types takes them: a comma-separated str, or any iterable of
    // str, read as the program reads them joined by commas.
    if (py::isinstance<py::str>(objDelayTypes))
        options.listDelayTypes = delayTypeList(toQString(objDelayTypes.cast<std::string>()));
    else if (!objDelayTypes.is_none()) {
        QStringList listGiven;
        for (const py::handle objType : objDelayTypes) {
            if (!py::isinstance<py::str>(objType))
                throw py::type_error("delay_types must be a str or an iterable of str");
            listGiven << toQString(objType.cast<std::string>());
        }
        options.listDelayTypes = delayTypeList(listGiven.join(QLatin1Char(',')));
    }
    return options;
}

// Everything an order does without the GIL, owned here: if Ctrl-C leaves it
// behind, it finishes on its own thread and goes with nothing of Python.
struct SOrderWork
{
    SOrderOptions options;
    QString strLang;
    QString strSource;
    int nFd = -1; // a file still to read into baData, closed once read
    QByteArray baData;
    EInputRead eRead = EInputRead::Read;
    int nErrno = 0;
    std::unique_ptr<CDiagramReader> pReader = std::make_unique<CDiagramReader>();
    std::unique_ptr<CTree> pTree = freshTree();
    bool bRead = false;
    SOrderResult result;
    QStringList listAlgebraic;
    EAlgebraicLoops eAlgebraic = EAlgebraicLoops::Warn; // algebraic_loops
    bool bDelayTypesGiven = false;
    SRunNotes notes; // as the program tells them, for the JSON

    SOrderWork() = default;
    SOrderWork(const SOrderWork&) = delete;
    SOrderWork& operator=(const SOrderWork&) = delete;
    ~SOrderWork()
    {
        if (nFd >= 0)
            ::close(nFd);
    }

    void run(const std::atomic<bool>& bStop)
    {
        if (nFd >= 0) {
            eRead = readInputFd(nFd, &baData, &nErrno, &bStop);
            ::close(nFd);
            nFd = -1;
            if (eRead != EInputRead::Read)
                return;
        }
        const CLanguageLock lock(strLang);
        bRead = pReader->read(baData, strSource);
        if (!bRead || bStop)
            return;
        result = orderDiagram(pReader->diagram(), options, pTree.get());
        for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop)
            if (result.vecLoop[nLoop].bAlgebraic)
                listAlgebraic << loopLine(pReader->diagram(), result, nLoop);
        notes.vecWarning = pReader->notes();
        for (const SReadNote& note : feedsNothingNotes(pReader->diagram(), result))
            notes.vecWarning.push_back(note);
        if (bDelayTypesGiven)
            for (const SReadNote& note : delayTypeNotes(pReader->diagram(), options.listDelayTypes, false))
                notes.vecWarning.push_back(note);
        if (eAlgebraic != EAlgebraicLoops::Ignore)
            for (const SReadNote& note :
                algebraicNotes(pReader->diagram(), result, eAlgebraic == EAlgebraicLoops::Error))
                (note.bError ? notes.vecError : notes.vecWarning).push_back(note);
    }

    // The result, once read and ordered; this work is spent.
    CResult made(const std::string& strOrder)
    {
        Q_ASSERT(bRead);
        SResultSource source{baData, strSource, strOrder, options.listDelayTypes, bDelayTypesGiven, eAlgebraic};
        return CResult(std::move(pReader), std::move(result), strLang, std::move(notes), std::move(source));
    }
};

py::object order(const py::handle& objDiagram, const std::string& strOrder, const py::object& objDelayTypes,
    const std::string& strAlgebraic, const py::object& objLang, const py::object& objCores)
{
    const auto pWork = std::make_shared<SOrderWork>();
    pWork->options = orderOptions(strOrder, objDelayTypes);
    if (!objCores.is_none()) {
        const int nCores = objCores.cast<int>();
        if (nCores < 1 || nCores > 65536)
            throw py::value_error("cores must be a whole number from 1 to 65536");
        pWork->options.nCores = nCores;
    }
    const EAlgebraicLoops eAlgebraic = algebraicLoopsArgument(strAlgebraic);
    pWork->strLang = languageArgument(objLang);
    pWork->eAlgebraic = eAlgebraic;
    pWork->bDelayTypesGiven = !objDelayTypes.is_none();
    SDiagramInput input = diagramInput(objDiagram);
    pWork->nFd = std::exchange(input.nFd, -1);
    pWork->baData = input.baData;
    pWork->strSource = input.strSource;

    runInterruptibly([pWork](const std::atomic<bool>& bStop) { pWork->run(bStop); });
    if (pWork->eRead != EInputRead::Read)
        raiseReadFailure(input, pWork->eRead, pWork->nErrno);
    if (!pWork->bRead) {
        input.baData = pWork->baData;
        // A text of the module's own making (a dict) has no place for the user.
        raiseDiagramError(input, pWork->pReader->errorString(input.bPositions), pWork->pReader->errorOffset());
    }
    const QStringList listAlgebraic = pWork->listAlgebraic;
    py::object objResult = py::cast(pWork->made(strOrder));
    if (eAlgebraic == EAlgebraicLoops::Warn) {
        for (const QString& strLine : listAlgebraic)
            if (PyErr_WarnEx(errorTypes().pAlgebraicLoopWarning, strLine.toUtf8().constData(), 1) != 0)
                throw py::error_already_set();
    } else if (eAlgebraic == EAlgebraicLoops::Error && !listAlgebraic.isEmpty()) {
        PyObject* pType = errorTypes().pAlgebraicLoopError;
        py::object objError =
            py::reinterpret_borrow<py::object>(pType)(toPython(listAlgebraic.join(QLatin1Char('\n'))));
        objError.attr("result") = objResult;
        PyErr_SetObject(pType, objError.ptr());
        throw py::error_already_set();
    }
    return objResult;
}

} // namespace

CResult orderAgain(const SResultSource& source, const QString& strLang)
{
    py::list listTypes;
    for (const QString& strType : source.listDelayTypes)
        listTypes.append(toPython(strType));
    SOrderWork work;
    work.options = orderOptions(source.strOrder, source.bDelayTypesGiven ? py::object(listTypes) : py::none());
    work.bDelayTypesGiven = source.bDelayTypesGiven;
    work.eAlgebraic = source.eAlgebraic;
    work.strLang = strLang;
    work.strSource = source.strSource;
    work.baData = source.baInput;
    const std::atomic<bool> bNever{false};
    withoutGil([&] { work.run(bNever); });
    if (!work.bRead)
        throw std::runtime_error("a pickled blockorder.Result that its diagram no longer gives");
    return work.made(source.strOrder);
}

void defineOrder(py::module_& module)
{
    // The signature as the stubs type it, not as the C++ types would show it.
    py::options options;
    options.disable_function_signatures();
    module.def("order", &order, py::arg("diagram"), py::kw_only(), py::arg("order") = "dataflow",
        py::arg("delay_types") = py::none(), py::arg("algebraic_loops") = "warn", py::arg("lang") = py::none(),
        py::arg("cores") = py::none(),
        R"doc(order(diagram: dict | str | bytes | os.PathLike, *, order: Literal['dataflow', 'walk'] = 'dataflow', delay_types: str | Iterable[str] | None = None, algebraic_loops: Literal['warn', 'error', 'ignore'] = 'warn', lang: Literal['zh', 'en'] | None = None, cores: int | None = None) -> blockorder.Result

Orders a diagram as the ``blockorder`` program does and returns its Result.

diagram: a dict in the file format; JSON text (a str that begins with "{"
    or "[" after white space); or a path (any other str, bytes, or an
    os.PathLike; bytes are the name's exact bytes).
order: how levels are given: "dataflow" (the order of one step: the inputs
    of delaying blocks do not constrain it) or "walk" (the library's walk
    from the roots).
delay_types: the block types that hold their output for a step, as an
    iterable of str or a comma-separated str (as --delay-types); None for
    the default ("delay", "unitdelay", "memory"). A block's property
    "delaysOutput" overrides its type.
algebraic_loops: "warn" (an AlgebraicLoopWarning per algebraic loop),
    "error" (AlgebraicLoopError, which carries the result) or "ignore".
lang: "zh" or "en" for the messages; None follows the locale as the
    program does (Chinese for zh*, English otherwise).
cores: a number of cores to schedule the dataflow order for, as --cores
    (result["schedule"]); None for no schedule.

A diagram that the check refuses is a Result too, with result["ok"] false.
Raises DiagramError when the diagram cannot be read (the reader's message,
with offset, line and column for text and files), OSError when a file
cannot be opened, ValueError for an unknown option value. A file, FIFO
or device is read up to the program's limit (1 GiB).
The GIL is released while the diagram is read and ordered; on the main
thread, Ctrl-C raises KeyboardInterrupt within 50 ms.
)doc");
}

} // namespace python
} // namespace blockorder
