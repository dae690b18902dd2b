// SPDX-License-Identifier: BSD-3-Clause
// The faces' names of their choices, one table each.
#include "order/Vocabulary.h"

const CNames& orderNames()
{
    static const CNames names{{"dataflow", int(EOrder::Dataflow)}, {"walk", int(EOrder::Walk)}};
    return names;
}

const CNames& formatNames()
{
    static const CNames names{{"table", int(EFormat::Table)}, {"json", int(EFormat::Json)}, {"dot", int(EFormat::Dot)},
        {"svg", int(EFormat::Svg)}, {"html", int(EFormat::Html)}};
    return names;
}

const CNames& algebraicLoopNames()
{
    static const CNames names{{"warn", int(EAlgebraicLoops::Warn)}, {"error", int(EAlgebraicLoops::Error)},
        {"ignore", int(EAlgebraicLoops::Ignore)}};
    return names;
}

const CNames& languageNames()
{
    static const CNames names{{"zh", 0}, {"en", 1}};
    return names;
}

const char* nameOf(const CNames& names, int nValue)
{
    for (const SNamedValue& named : names)
        if (named.nValue == nValue)
            return named.pName;
    Q_ASSERT(false); // every value of a choice has a name
    return "";
}

bool valueNamed(const CNames& names, const std::string& strName, int* pValue)
{
    for (const SNamedValue& named : names)
        if (strName == named.pName) {
            *pValue = named.nValue;
            return true;
        }
    return false;
}

bool isLanguage(const QString& strLang)
{
    int nValue = 0;
    return valueNamed(languageNames(), strLang.toStdString(), &nValue);
}

QString nameList(const CNames& names, const QString& strOr, const char* pQuote)
{
    QStringList listNames;
    for (const SNamedValue& named : names)
        listNames << QLatin1String(pQuote) + QLatin1String(named.pName) + QLatin1String(pQuote);
    if (strOr.isEmpty() || listNames.size() < 2)
        return listNames.join(QStringLiteral(", "));
    const QString strLast = listNames.takeLast();
    return listNames.join(QStringLiteral(", ")) + strOr + strLast;
}

QStringList defaultDelayTypes()
{
    return {QStringLiteral("delay"), QStringLiteral("unitdelay"), QStringLiteral("memory")};
}

QStringList delayTypeList(QString strList, bool* pAdded)
{
    const bool bAdded = strList.trimmed().startsWith(QLatin1Char('+'));
    if (pAdded != nullptr)
        *pAdded = bAdded;
    QStringList listTypes;
    if (bAdded) {
        strList = strList.trimmed().mid(1);
        listTypes = defaultDelayTypes();
    }
    for (const QString& strType : strList.split(QLatin1Char(',')))
        if (!strType.trimmed().isEmpty() && !listTypes.contains(strType.trimmed()))
            listTypes << strType.trimmed();
    return listTypes;
}
