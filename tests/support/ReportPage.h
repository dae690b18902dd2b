// SPDX-License-Identifier: BSD-3-Clause
// The data a report page's script reads (its blocks, rows and loops), taken
// out of the page as the script takes it.
#ifndef BLOCKORDER_TESTS_REPORTPAGE_H
#define BLOCKORDER_TESTS_REPORTPAGE_H

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

inline QJsonObject pageData(const QString& strPage)
{
    const QString strOpen = QStringLiteral("<script type=\"application/json\" id=\"report-data\">");
    const int nAt = strPage.indexOf(strOpen);
    if (nAt < 0)
        return QJsonObject();
    const int nFrom = nAt + strOpen.size();
    const int nEnd = strPage.indexOf(QStringLiteral("</script>"), nFrom);
    return QJsonDocument::fromJson(strPage.mid(nFrom, nEnd - nFrom).toUtf8()).object();
}

#endif // BLOCKORDER_TESTS_REPORTPAGE_H
