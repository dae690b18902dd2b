// SPDX-License-Identifier: BSD-3-Clause
// The main thread waiting for work on another one, looking at the signals.
#include "Interruptible.h"

#include "Bindings.h"
#include "WithoutGil.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace blockorder {
namespace python {

namespace {

// Shared by the waiting thread and the work's, which may outlive the wait.
struct SControl
{
    std::mutex mutex;
    std::condition_variable finished;
    bool bDone = false;
    std::exception_ptr pError;
    std::atomic<bool> bStop{false};
};

} // namespace

void runInterruptibly(std::function<void(const std::atomic<bool>& bStop)> work)
{
    if (_PyOS_IsMainThread() == 0) {
        // No signal is acted on here: the work runs on this thread.
        const std::atomic<bool> bNever{false};
        withoutGil([&] { work(bNever); });
        return;
    }
    const auto pControl = std::make_shared<SControl>();
    std::thread worker([pControl, work = std::move(work)] {
        try {
            work(pControl->bStop);
        } catch (...) {
            pControl->pError = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(pControl->mutex);
        pControl->bDone = true;
        pControl->finished.notify_all();
    });
    for (;;) {
        bool bDone = false;
        withoutGil([&] {
            std::unique_lock<std::mutex> lock(pControl->mutex);
            bDone = pControl->finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return pControl->bDone; });
        });
        if (bDone)
            break;
        if (PyErr_CheckSignals() != 0) {
            pControl->bStop = true;
            worker.detach();
            throw py::error_already_set();
        }
    }
    worker.join();
    if (pControl->pError)
        std::rethrow_exception(pControl->pError);
}

} // namespace python
} // namespace blockorder
