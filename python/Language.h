// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_LANGUAGE_H
#define BLOCKORDER_PYTHON_LANGUAGE_H

// The messages' language inside a Python process. Qt translates through
// the application object's translators, which are process-wide, so the
// module keeps one language installed at a time: calls in that language
// run together, and a call in the other waits its turn. Turns are taken in
// the order the calls came: once a call waits for its language, later
// calls in the installed one queue behind it, so it waits no longer than
// the calls already running.

#include <QString>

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
    ~CLanguageLock();
    CLanguageLock(const CLanguageLock&) = delete;
    CLanguageLock& operator=(const CLanguageLock&) = delete;
};

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_LANGUAGE_H
