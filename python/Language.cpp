// SPDX-License-Identifier: BSD-3-Clause
// The application object and the one installed translation of the module.
#include "Language.h"

#include "text/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

#include <clocale>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include <dlfcn.h>

namespace blockorder {
namespace python {

namespace {

// A call waiting for its language: admitted, or refused with the reason.
struct SWaiter
{
    QString strLang;
    bool bAdmitted = false;
    std::string strError;
};

struct SInstalled
{
    std::mutex mutex;
    std::condition_variable admitted;
    QString strLang; // empty: none installed yet
    std::unique_ptr<QTranslator> pTranslator;
    int nRunning = 0; // calls in strLang
    std::deque<SWaiter*> queue; // first come, first admitted
};

SInstalled& installed()
{
    static SInstalled* const s_pInstalled = new SInstalled; // never destroyed: no work at exit
    return *s_pInstalled;
}

// In the install layout relative to the module, inside its package (a
// wheel's layout), beside the package in the build tree, and the configured
// install prefix.
QStringList translationDirs()
{
    Dl_info info{};
    QString strHere;
    if (dladdr(reinterpret_cast<void*>(&translationDirs), &info) != 0 && info.dli_fname != nullptr)
        strHere = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return {strHere + QStringLiteral("/" BLOCKORDER_PY_QM_RELATIVE_DIR), strHere + QStringLiteral("/translations"),
        strHere + QStringLiteral("/../../translations"), QStringLiteral(BLOCKORDER_QM_INSTALL_DIR)};
}

// Under the mutex, with no call running.
void install(SInstalled& state, const QString& strLang)
{
    auto pTranslator = std::make_unique<QTranslator>();
    const QString strFile = translationFile(strLang);
    const QStringList listDirs = translationDirs();
    if (!loadTranslation(*pTranslator, strFile, listDirs))
        throw std::runtime_error(QStringLiteral("cannot find the translation %1.qm in %2")
                                     .arg(strFile, listDirs.join(QStringLiteral(", ")))
                                     .toStdString());
    // Nothing else in the process translates through the module's
    // translator, so replacing it under the lock is safe.
    if (state.pTranslator)
        QCoreApplication::removeTranslator(state.pTranslator.get());
    QCoreApplication::installTranslator(pTranslator.get());
    state.pTranslator = std::move(pTranslator);
    state.strLang = strLang;
}

// Under the mutex: admits waiters from the front of the queue while their
// language is installed or can be (no call running); stops at the first
// that must wait, so that none behind it overtakes it.
void admit(SInstalled& state)
{
    while (!state.queue.empty()) {
        SWaiter& waiter = *state.queue.front();
        if (waiter.strLang != state.strLang) {
            if (state.nRunning > 0)
                break;
            try {
                install(state, waiter.strLang);
            } catch (const std::exception& error) {
                waiter.strError = error.what();
            }
        }
        if (waiter.strError.empty())
            ++state.nRunning;
        waiter.bAdmitted = true;
        state.queue.pop_front();
    }
    state.admitted.notify_all();
}

} // namespace

void ensureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // Qt sets every locale category from the environment; Python's
    // number formatting and the C library keep what they had.
    const std::string strLocale = std::setlocale(LC_ALL, nullptr);
    static int s_nArgc = 1;
    static char s_szName[] = "python";
    static char* s_apArgv[] = {s_szName, nullptr};
    new QCoreApplication(s_nArgc, s_apArgv); // lives as long as the process
    std::setlocale(LC_ALL, strLocale.c_str());
}

CLanguageLock::CLanguageLock(const QString& strLang)
{
    Q_ASSERT(QCoreApplication::instance() != nullptr);
    SInstalled& state = installed();
    SWaiter waiter;
    waiter.strLang = strLang;
    std::unique_lock<std::mutex> lock(state.mutex);
    state.queue.push_back(&waiter);
    admit(state);
    state.admitted.wait(lock, [&] { return waiter.bAdmitted; });
    if (!waiter.strError.empty())
        throw std::runtime_error(waiter.strError);
}

CLanguageLock::~CLanguageLock()
{
    SInstalled& state = installed();
    const std::lock_guard<std::mutex> lock(state.mutex);
    Q_ASSERT(state.nRunning > 0);
    if (--state.nRunning == 0)
        admit(state);
}

} // namespace python
} // namespace blockorder
