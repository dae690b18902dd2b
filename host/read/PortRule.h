// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_HOST_PORTRULE_H
#define BLOCKORDER_HOST_PORTRULE_H

// The ports a block has, one rule for every face that takes wires (the
// reader, the Python module): a count of at least 0, inputs 0 to count−1,
// outputs from 0 up. The library counts wired inputs only, so a port
// outside the range would leave one of the block's own unwired and pass.

namespace blockorder {

inline bool isPortCount(long long nInPorts)
{
    return nInPorts >= 0;
}

inline bool isInputOf(long long nInPort, long long nInPorts)
{
    return nInPort >= 0 && nInPort < nInPorts;
}

inline bool isOutputPort(long long nOutPort)
{
    return nOutPort >= 0;
}

} // namespace blockorder

#endif // BLOCKORDER_HOST_PORTRULE_H
