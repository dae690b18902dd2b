// SPDX-License-Identifier: BSD-3-Clause
// The README's host example, built against an installed copy.
#include <CBlock.h>
#include <CTree.h>

#include <cstdio>

int main()
{
    CBlock level, pid, valve;
    level.setBlockType("input");
    level.setProperty("InputKeyId", "LT-101");
    pid.setInPortSize(1);
    valve.setBlockType("output");
    valve.setCustomShowName("Inlet valve");
    valve.setInPortSize(1);
    valve.setProperty("OutputKeyId", "FV-101");

    CTree* tree = CTree::instance();
    tree->Init();
    for (CBlock* b : {&level, &pid, &valve})
        tree->AddNode(b);
    tree->AddConnnection(&pid, &level, 0, 0);
    tree->AddConnnection(&valve, &pid, 0, 0);

    QSet<CBlock*> failed;
    const bool bLevelled = tree->CheckConnection(failed);
    std::printf("levels %d %d %d\n", level.getLevelInTree(), pid.getLevelInTree(), valve.getLevelInTree());

    valve.setProperty("OutputKeyId", QVariant());
    const bool bRefused = !tree->CheckConnection(failed);
    const bool bText = tree->getErrMsg() == QString::fromUtf8("Inlet valve 输出测点未设置^");
    CTree::destoryInstance();

    const bool bOk = bLevelled && level.getLevelInTree() == 1 && pid.getLevelInTree() == 2
        && valve.getLevelInTree() == 3 && bRefused && bText && failed == QSet<CBlock*>{&valve};
    return bOk ? 0 : 1;
}
