// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_INTERRUPTIBLE_H
#define BLOCKORDER_PYTHON_INTERRUPTIBLE_H

// Long work that Ctrl-C can interrupt. Python acts on a signal only on its
// main thread and only when that thread looks, so there the work runs on a
// thread of its own while the main thread waits without the GIL and looks
// at the signals every 50 ms.

#include <atomic>
#include <functional>

namespace blockorder {
namespace python {

/**
 * @short Runs @p work without the GIL; what it throws is thrown again here.
 * On the main thread, an exception that a signal handler raises
 * (KeyboardInterrupt) is raised within 50 ms instead: the work is told
 * through its flag and finishes on its own, its result dropped, so it must
 * own all it touches and touch nothing of Python.
 */
void runInterruptibly(std::function<void(const std::atomic<bool>& bStop)> work);

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_INTERRUPTIBLE_H
