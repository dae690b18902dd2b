// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TESTS_MESSAGES_H
#define BLOCKORDER_TESTS_MESSAGES_H

#include <QString>

// The texts as a host sees them, spelled out independently of the library.
inline QString msgInputUnset()
{
    return QString::fromUtf8(" 输入测点未设置");
}
inline QString msgOutputUnset()
{
    return QString::fromUtf8(" 输出测点未设置");
}
inline QString msgUnwired()
{
    return QString::fromUtf8(" 未关联所有输入端口");
}
inline QString msgNoRoot()
{
    return QStringLiteral("Can not find root node, can not create tree, please add Ref module");
}

inline QString msgOutOfRange()
{
    return QStringLiteral("Levels exceed the supported range: too many parallel paths through a feedback loop");
}

#endif // BLOCKORDER_TESTS_MESSAGES_H
