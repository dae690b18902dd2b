// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_WITHOUTGIL_H
#define BLOCKORDER_PYTHON_WITHOUTGIL_H

// Work done without the GIL, and the GIL taken back in plain code rather
// than in a destructor. At interpreter exit CPython ends a thread that asks
// for the GIL by unwinding its stack; from a noexcept destructor (pybind11's
// gil_scoped_release) that unwinding aborts the process. Here a thread that
// comes back once the interpreter is exiting never asks: it waits for the
// process to end, and the exit goes on without it.

#include "Bindings.h"

#include <exception>
#include <utility>

namespace blockorder {
namespace python {

/** @short Hooks the module into the interpreter's exit; once, at import, with the GIL. */
void watchInterpreterExit();

/** @short Lets go of the GIL; hand what it returns to takeGilBack(). */
PyThreadState* releaseGil();

/**
 * @short Takes the GIL back. A thread other than the exiting one that comes
 * back after the exit has begun is parked here for the rest of the process.
 */
void takeGilBack(PyThreadState* pState);

/** @short Runs @p work without the GIL; what it throws is thrown again with the GIL held. */
template <typename FWork> void withoutGil(FWork&& work)
{
    std::exception_ptr pError;
    PyThreadState* pState = releaseGil();
    try {
        std::forward<FWork>(work)();
    } catch (...) {
        pError = std::current_exception();
    }
    takeGilBack(pState);
    if (pError)
        std::rethrow_exception(pError);
}

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_WITHOUTGIL_H
