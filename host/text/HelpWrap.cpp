// SPDX-License-Identifier: BSD-3-Clause
// The parser's help wrapped again by screen columns (HelpWrap.h).
#include "text/HelpWrap.h"

#include "text/TerminalText.h"

#include <QStringList>

#include <map>

namespace {

bool isWideAt(const QString& strText, int i)
{
    return screenWidth(strText.mid(i, strText.at(i).isHighSurrogate() ? 2 : 1)) == 2;
}

// Chinese punctuation that a line does not begin with.
bool closesText(QChar c)
{
    return QStringLiteral("，。、；：？！）」』】》”’").contains(c);
}

// The pieces of a paragraph between which a line may break, each with the
// space before it (dropped where a line breaks there).
struct SPiece
{
    QString strText;
    bool bSpace;
};

std::vector<SPiece> pieces(const QString& strText)
{
    std::vector<SPiece> vecPiece;
    QString strCurrent;
    bool bSpace = false;
    for (int i = 0; i < strText.size(); ++i) {
        const QChar c = strText.at(i);
        if (c == QLatin1Char(' ')) {
            if (!strCurrent.isEmpty())
                vecPiece.push_back({strCurrent, bSpace});
            strCurrent.clear();
            bSpace = true;
            continue;
        }
        // A break between two characters when either is wide.
        if (!strCurrent.isEmpty() && !c.isLowSurrogate() && !closesText(c)
            && (isWideAt(strText, i)
                || isWideAt(strCurrent,
                    strCurrent.size() - 1 - (QChar(strCurrent.at(strCurrent.size() - 1)).isLowSurrogate() ? 1 : 0)))) {
            vecPiece.push_back({strCurrent, bSpace});
            strCurrent.clear();
            bSpace = false;
        }
        strCurrent += c;
    }
    if (!strCurrent.isEmpty())
        vecPiece.push_back({strCurrent, bSpace});
    return vecPiece;
}

// A paragraph wrapped to @p nWidth columns, its lines after @p strIndent
// but the first, which follows @p strFirst.
QString wrapped(const QString& strFirst, const QString& strText, const QString& strIndent, int nWidth)
{
    QStringList listLine;
    QString strLine;
    int nUsed = 0;
    for (const SPiece& piece : pieces(strText)) {
        const int nPiece = screenWidth(piece.strText);
        const int nSpace = piece.bSpace && !strLine.isEmpty() ? 1 : 0;
        if (!strLine.isEmpty() && nUsed + nSpace + nPiece > nWidth) {
            listLine << strLine;
            strLine = piece.strText;
            nUsed = nPiece;
            continue;
        }
        strLine += (nSpace ? QStringLiteral(" ") : QString()) + piece.strText;
        nUsed += nSpace + nPiece;
    }
    listLine << strLine;
    return strFirst + listLine.join(QLatin1Char('\n') + strIndent);
}

// Where an option's description begins: after its names and at least two spaces.
int descriptionColumn(const QString& strLine)
{
    if (!strLine.startsWith(QLatin1String("  ")) || strLine.size() < 3 || strLine.at(2) == QLatin1Char(' '))
        return -1;
    const int nGap = strLine.indexOf(QLatin1String("  "), 2);
    if (nGap < 0)
        return -1;
    int nColumn = nGap;
    while (nColumn < strLine.size() && strLine.at(nColumn) == QLatin1Char(' '))
        ++nColumn;
    return nColumn < strLine.size() ? nColumn : -1;
}

// Two pieces of a description that the parser broke apart: a space between
// them, unless the break fell between wide characters.
QString joined(const QString& strLeft, const QString& strRight)
{
    if (strLeft.isEmpty())
        return strRight;
    const bool bWide =
        isWideAt(strLeft, strLeft.size() - 1 - (QChar(strLeft.at(strLeft.size() - 1)).isLowSurrogate() ? 1 : 0))
        || isWideAt(strRight, 0);
    return strLeft + (bWide ? QString() : QStringLiteral(" ")) + strRight;
}

} // namespace

QString wrapHelp(const QString& strHelp, const QStringList& listTexts, int nColumns)
{
    // The texts by their characters without spaces, as the pieces give them back.
    std::map<QString, QString> mapText;
    for (const QString& strText : listTexts)
        mapText[QString(strText).remove(QLatin1Char(' '))] = strText;
    const QStringList listLine = strHelp.split(QLatin1Char('\n'));
    // The parser puts every description at one column.
    std::map<int, int> mapColumns;
    for (const QString& strLine : listLine)
        if (const int nColumn = descriptionColumn(strLine); nColumn > 0)
            ++mapColumns[nColumn];
    int nColumn = 0;
    int nSeen = 0;
    for (const auto& entry : mapColumns)
        if (entry.second > nSeen) {
            nColumn = entry.first;
            nSeen = entry.second;
        }
    const QString strIndent(nColumn, QLatin1Char(' '));
    QStringList listOut;
    for (int i = 0; i < listLine.size(); ++i) {
        const QString& strLine = listLine.at(i);
        if (nColumn > 0 && descriptionColumn(strLine) == nColumn) {
            QString strText = strLine.mid(nColumn);
            while (i + 1 < listLine.size() && listLine.at(i + 1).startsWith(strIndent)
                && listLine.at(i + 1).size() > nColumn && listLine.at(i + 1).at(nColumn) != QLatin1Char(' '))
                strText = joined(strText, listLine.at(++i).mid(nColumn));
            const auto itText = mapText.find(QString(strText).remove(QLatin1Char(' ')));
            if (itText != mapText.end())
                strText = itText->second;
            listOut << wrapped(strLine.left(nColumn), strText, strIndent, nColumns - nColumn);
        } else if (screenWidth(strLine) > nColumns) {
            listOut << wrapped(QString(), strLine, QString(), nColumns);
        } else {
            listOut << strLine;
        }
    }
    return listOut.join(QLatin1Char('\n'));
}
