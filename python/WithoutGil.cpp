// SPDX-License-Identifier: BSD-3-Clause
// The GIL let go and taken back around the module's long calls, safely at
// interpreter exit.
//
// CPython's exit runs the atexit functions before it marks itself as
// finalizing, and from then on any thread other than the exiting one that
// takes the GIL is ended. The module's atexit function raises a flag, then
// lets the GIL go until every thread already on its way back has it: after
// it, no thread of the module is between looking at the flag and holding
// the GIL, and every later one sees the flag and parks instead.
#include "WithoutGil.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace blockorder {
namespace python {

namespace {

struct SExit
{
    std::mutex mutex;
    std::condition_variable returned;
    bool bExiting = false;
    unsigned long nExitThread = 0; // the thread that runs the exit
    int nReturning = 0; // threads between the flag and the GIL
};

SExit& exitState()
{
    static auto* const s_pExit = new SExit; // never destroyed: parked threads may still look
    return *s_pExit;
}

[[noreturn]] void park()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace

void watchInterpreterExit()
{
    const py::cpp_function onExit([] {
        SExit& state = exitState();
        const unsigned long nThread = PyThread_get_thread_ident();
        PyThreadState* pState = PyEval_SaveThread();
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            state.bExiting = true;
            state.nExitThread = nThread;
            state.returned.wait(lock, [&] { return state.nReturning == 0; });
        }
        PyEval_RestoreThread(pState);
    });
    py::module_::import("atexit").attr("register")(onExit);
}

PyThreadState* releaseGil()
{
    return PyEval_SaveThread();
}

void takeGilBack(PyThreadState* pState)
{
    SExit& state = exitState();
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        if (state.bExiting && PyThread_get_thread_ident() != state.nExitThread) {
            lock.unlock();
            park();
        }
        ++state.nReturning;
    }
    PyEval_RestoreThread(pState);
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (--state.nReturning == 0)
        state.returned.notify_all();
}

} // namespace python
} // namespace blockorder
