// A minimal host: two blocks in a chain, checked and levelled.
#include <CBlock.h>
#include <CTree.h>

#include <cstdio>

int main()
{
    CBlock source;
    CBlock sink;
    sink.setInPortSize(1);

    CTree* pTree = CTree::instance();
    pTree->Init();
    pTree->AddNode(&source);
    pTree->AddNode(&sink);
    pTree->AddConnnection(&sink, &source, 0, 0);
    QSet<CBlock*> setErr;
    const bool bOk = pTree->CheckConnection(setErr);
    CTree::destoryInstance();

    std::printf("levels %d %d\n", source.getLevelInTree(), sink.getLevelInTree());
    return bOk && source.getLevelInTree() == 1 && sink.getLevelInTree() == 2 ? 0 : 1;
}
