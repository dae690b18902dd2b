// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_READTEXT_H
#define BLOCKORDER_TOOL_READTEXT_H

// The diagram reader's words: JSON types and places in the file as its
// messages name them, the parser's complaints in the reader's own words,
// and the near misses of a known key. Used only by the reader's files.

#include "read/RawDiagram.h"

#include <QString>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace blockorder {

// No diagram nests deeper than four levels; bounded, the frames stay few.
constexpr std::size_t kMaxDepth = 1000;

QString typeName(EJson eType);
// Whether @p strKey is @p pName typed with one slip: another case, or one
// letter more, less or other (Levenshtein distance 1, case aside).
bool isNearMiss(const std::string& strKey, const char* pName);

// The known key that @p strKey is a slip of, or null.
template <std::size_t N> const char* nearMiss(const std::string& strKey, const char* const (&names)[N])
{
    for (const char* pName : names)
        if (isNearMiss(strKey, pName))
            return pName;
    return nullptr;
}

// The edit distance of two texts (insertions, deletions, replacements),
// or @p nLimit + 1 when it is larger.
int editDistance(const QString& strA, const QString& strB, int nLimit);

// Whether a key is @p name: compared at the name's own length, which the
// compiler unrolls.
template <std::size_t N> bool isKey(const std::string& str, const char (&name)[N])
{
    return str.size() == N - 1 && std::memcmp(str.data(), name, N - 1) == 0;
}

// nlohmann's "syntax error while parsing CONTEXT - unexpected A; expected B"
// and its lexer's commonest faults, in the reader's words; anything else
// as the parser says it.
QString syntaxInOwnWords(const QString& strWhy);
// JSON numbers are doubles; only whole numbers in int range are ports.
bool toInt(EJson eType, double dValue, int* pOut);
QString text(std::string_view bytes);
// Text from the file quoted in a message, cut to a few dozen characters.
QString excerpt(const QString& strText);

} // namespace blockorder

#endif // BLOCKORDER_TOOL_READTEXT_H
