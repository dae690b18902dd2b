# SPDX-License-Identifier: BSD-3-Clause
# The exported interface: every operation of CTree with its declared
# signature and the singleton pointer, and none of the internal helpers.
execute_process(COMMAND ${NM} -DC --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(expected
        "CTree::m_pInstance"
        "CTree::instance()"
        "CTree::destoryInstance()"
        "CTree::Init()"
        "CTree::AddNode(CBlock*)"
        "CTree::AddConnnection(CBlock*, CBlock*, int, int)"
        "CTree::RemoveConnection(CBlock*, int)"
        "CTree::RemoveNode(CBlock*)"
        "CTree::CheckConnection(QSet<CBlock*>&)"
        "CTree::SetDelayedInputs(CBlock*)"
        "CTree::SetDelayedInput(CBlock*, int)"
        "CTree::ClearDelayedInputs(CBlock*)"
        "CTree::ClearDelayedInput(CBlock*, int)"
        "CTree::CheckDataflow(QSet<CBlock*>&)"
        "CTree::getErrMsg()"
        "CTree::getFindings() const"
        "CTree::getFeedbackLoops() const"
        "CTree::SetPriority(CBlock*, int)"
        "CTree::getPriority(CBlock*) const"
        "CTree::SetCost(CBlock*, int)"
        "CTree::getSequence() const"
        "CTree::getBlockOrder(CBlock*, SBlockOrder&) const"
        "CTree::getStages() const"
        "CTree::getSchedule(int) const"
        "CTree::getWarnings() const"
        "CTree::sortTree()"
        "CTree::calcTreeLevel(STreeNode*, int, int)"
        "CTree::CTree()"
        "CTree::CTree(CTree const&)"
        "CTree::~CTree()"
        "CTree::operator=(CTree const&)")
    string(FIND "${symbols}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "not exported: ${expected}")
    endif()
endforeach()
foreach(internal "blockorder::" CLevelPass SLevelPlan CWalkGraph CMaxPlusMap CPtrIndex CTreeRecord TreeStore SDataflowPlan CDelayedInputs SSequence CBlockWeights)
    string(FIND "${symbols}" "${internal}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "internal symbol exported: ${internal}")
    endif()
endforeach()
