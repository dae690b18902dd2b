// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_REPEATEDKEYS_H
#define BLOCKORDER_TOOL_REPEATEDKEYS_H

#include <QByteArray>
#include <QString>

/**
 * @short Finds the first key that one JSON object holds twice, as the
 * decoded strings compare ("a" and "\u0061" are the same key).
 *
 * A JSON parser keeps the last value of a repeated key without a word, so
 * the text is looked over first. Only the structure is followed; whatever
 * is not valid JSON is left for the reader to report.
 *
 * @param pOffset receives the byte offset of the repeated key's quote.
 * @param pKey receives the key.
 * @return whether some object repeats a key.
 */
bool findRepeatedKey(const QByteArray& baJson, qint64* pOffset, QString* pKey);

#endif // BLOCKORDER_TOOL_REPEATEDKEYS_H
