// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TESTS_QTPRINTERS_H
#define BLOCKORDER_TESTS_QTPRINTERS_H

#include <QString>

#include <ostream>

// GoogleTest finds these by argument-dependent lookup, so failures print text.
inline void PrintTo(const QString& str, std::ostream* pOut)
{
    *pOut << '"' << str.toStdString() << '"';
}

#endif // BLOCKORDER_TESTS_QTPRINTERS_H
