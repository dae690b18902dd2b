// SPDX-License-Identifier: BSD-3-Clause
// The choices of order(), Tree() and Tree.check() read from their arguments.
#include "Arguments.h"

#include "text/Translation.h"

namespace blockorder {
namespace python {

namespace {

// "unknown WHAT "given": use "a", "b" or "c"".
[[noreturn]] void refuse(const char* pWhat, const QString& strGiven, const CNames& names)
{
    throw py::value_error(QStringLiteral("unknown %1 \"%2\": use %3")
                              .arg(QLatin1String(pWhat), strGiven, nameList(names, QStringLiteral(" or "), "\""))
                              .toStdString());
}

int valueArgument(const char* pWhat, const std::string& strName, const CNames& names)
{
    int nValue = 0;
    if (!valueNamed(names, strName, &nValue))
        refuse(pWhat, toQString(strName), names);
    return nValue;
}

} // namespace

EOrder orderArgument(const std::string& strOrder)
{
    return EOrder(valueArgument("order", strOrder, orderNames()));
}

EAlgebraicLoops algebraicLoopsArgument(const std::string& strMode)
{
    return EAlgebraicLoops(valueArgument("algebraic_loops mode", strMode, algebraicLoopNames()));
}

std::string literalType(const CNames& names)
{
    return "Literal[" + nameList(names, QString(), "'").toStdString() + "]";
}

QString languageArgument(const py::object& objLang)
{
    if (objLang.is_none())
        return localeLanguage();
    if (!py::isinstance<py::str>(objLang))
        throw py::value_error(
            QStringLiteral("lang must be %1 or None, not %2")
                .arg(nameList(languageNames(), QStringLiteral(", "), "\""),
                    toQString(py::str(py::type::handle_of(objLang).attr("__name__")).cast<std::string>()))
                .toStdString());
    const QString strLang = toQString(objLang.cast<std::string>());
    if (!isLanguage(strLang))
        refuse("language", strLang, languageNames());
    return strLang;
}

} // namespace python
} // namespace blockorder
