// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_LANGUAGE_H
#define BLOCKORDER_PYTHON_LANGUAGE_H

// The messages' language inside a Python process. Qt translates through
// the application object's translators, which are process-wide, so the
// module keeps one language installed at a time: calls in that language
// run at once, a call in the other waits for them and switches.

#include <QString>

#include <shared_mutex>

namespace blockorder {
namespace python {

/**
 * @short Makes the application object that Qt's translations need, unless
 * the process already has one; the C locale stays as Python set it.
 */
void ensureApplication();

/** @short Holds @p strLang ("zh" or "en") installed while it lives. Take it without the GIL. */
class CLanguageLock
{
public:
    /** @throws std::runtime_error when the translation file is not found. */
    explicit CLanguageLock(const QString& strLang);

private:
    std::shared_lock<std::shared_mutex> m_lock;
};

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_LANGUAGE_H
