// SPDX-License-Identifier: BSD-3-Clause
// Diagram files of the shapes that stress the host's reader, and what the
// tree alone costs on each, so that a test can hold the host's peak memory
// to the tree's own plus a bound in the file's size:
//   shape_memory write SHAPE MB FILE   writes a file of about MB megabytes
//   shape_memory tree SHAPE MB         builds the same blocks and wires as
//                                      the host would, checks them and
//                                      prints its own peak RSS in KiB
//   shape_memory peak PROGRAM ARGS...  runs a program (output to /dev/null)
//                                      and prints its peak RSS in KiB
// SHAPE: tiny (blocks with only an id), properties (one block with a great
// many), early-wires (wires before "blocks", all into one block), skipped-keys
// (a great many keys in an object that no field needs), plant (plant-like).
// Both sides make the diagram from its index alone, holding nothing else.
#include <CBlock.h>
#include <CTree.h>

#include <QSet>
#include <QString>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class EShape { Tiny, Properties, EarlyWires, SkippedKeys, Plant };

struct SBlockOut
{
    std::string strId, strType, strName;
    int nInPorts = 0;
    std::string strInputKey, strOutputKey;
};
struct SWireOut
{
    std::size_t nFrom, nTo;
    int nInPort;
};

// A small deterministic hash: the plant's wiring from its indices.
std::uint32_t mixed(std::uint64_t n)
{
    n ^= n >> 33;
    n *= 0xff51afd7ed558ccdULL;
    n ^= n >> 33;
    return std::uint32_t(n);
}

// How many elements a file of nBytes holds, for each shape (measured sizes
// per element of the files written below).
std::size_t countFor(EShape eShape, double dMegabytes)
{
    const double dBytes = dMegabytes * 1e6;
    switch (eShape) {
    case EShape::Tiny: return std::size_t(dBytes / 16);
    case EShape::Properties: return std::size_t(dBytes / 13);
    case EShape::EarlyWires: return std::size_t(dBytes / 36);
    case EShape::SkippedKeys: return std::size_t(dBytes / 13);
    case EShape::Plant: return std::size_t(dBytes / 190);
    }
    return 0;
}

const char* const kTypes[] = {"gain", "sum", "pid", "limit", "filter", "lead-lag", "select"};

// Plant-like: every 33rd block an input bound to a point, every 10th an
// output bound to one and fed by the block before, the others of named
// middle types fed by 1 to 3 blocks shortly before them.
SBlockOut plantBlock(std::size_t b)
{
    SBlockOut block;
    block.strId = "B" + std::to_string(b);
    block.strName = "block " + std::to_string(b);
    if (b % 33 == 0) {
        block.strType = "input";
        block.strInputKey = "AI-" + std::to_string(b);
    } else if (b % 10 == 9) {
        block.strType = "output";
        block.nInPorts = 1;
        block.strOutputKey = "AO-" + std::to_string(b);
    } else {
        block.strType = kTypes[mixed(b) % 7];
        block.nInPorts = 1 + int(mixed(b * 7 + 1) % 3);
    }
    return block;
}

std::size_t plantSource(std::size_t b, int nPort)
{
    const std::size_t nBack = 1 + mixed(b * 31 + std::uint64_t(nPort)) % 8;
    std::size_t nFrom = b > nBack ? b - nBack : 0;
    while (nFrom % 10 == 9 && nFrom > 0) // outputs feed nothing
        --nFrom;
    return nFrom;
}

// Calls block(SBlockOut) for every block and wire(SWireOut) for every wire.
template <typename FBlock, typename FWire> void generate(EShape eShape, std::size_t n, FBlock block, FWire wire)
{
    switch (eShape) {
    case EShape::Tiny:
        for (std::size_t b = 0; b < n; ++b)
            block(SBlockOut{"b" + std::to_string(b), {}, {}, 0, {}, {}});
        break;
    case EShape::Properties:
    case EShape::SkippedKeys: block(SBlockOut{"in", "input", {}, 0, "AI-1", {}}); break;
    case EShape::EarlyWires:
        block(SBlockOut{"a", "input", {}, 0, "AI-1", {}});
        block(SBlockOut{"b", "sum", {}, int(n), {}, {}});
        for (std::size_t w = 0; w < n; ++w)
            wire(SWireOut{0, 1, int(w)});
        break;
    case EShape::Plant:
        for (std::size_t b = 0; b < n; ++b)
            block(plantBlock(b));
        for (std::size_t b = 0; b < n; ++b) {
            const SBlockOut plan = plantBlock(b);
            for (int p = 0; p < plan.nInPorts; ++p)
                wire(SWireOut{plantSource(b, p), b, p});
        }
        break;
    }
}

std::string blockText(const SBlockOut& block)
{
    std::string str = "{\"id\":\"" + block.strId + "\"";
    if (!block.strType.empty())
        str += ",\"type\":\"" + block.strType + "\"";
    if (!block.strName.empty())
        str += ",\"name\":\"" + block.strName + "\"";
    if (block.nInPorts != 0)
        str += ",\"inPorts\":" + std::to_string(block.nInPorts);
    if (!block.strInputKey.empty())
        str += ",\"properties\":{\"InputKeyId\":\"" + block.strInputKey + "\"}";
    if (!block.strOutputKey.empty())
        str += ",\"properties\":{\"OutputKeyId\":\"" + block.strOutputKey + "\"}";
    return str + "}";
}

std::string idOf(EShape eShape, std::size_t b)
{
    if (eShape == EShape::EarlyWires)
        return b == 0 ? "a" : "b";
    return (eShape == EShape::Tiny ? "b" : "B") + std::to_string(b);
}

int write(EShape eShape, double dMegabytes, const char* pPath)
{
    std::FILE* pFile = std::fopen(pPath, "wb");
    if (pFile == nullptr) {
        std::perror(pPath);
        return 2;
    }
    const std::size_t n = countFor(eShape, dMegabytes);
    bool bFirstBlock = true, bFirstWire = true;
    const auto put = [&](const std::string& str) { std::fwrite(str.data(), 1, str.size(), pFile); };
    std::vector<SBlockOut> vecBlock;
    // Blocks and wires go straight to the file, in the order the shape wants.
    if (eShape == EShape::EarlyWires) {
        put("{\"wires\":[");
        generate(
            eShape, n, [&](const SBlockOut& block) { vecBlock.push_back(block); },
            [&](const SWireOut& wire) {
                put(std::string(bFirstWire ? "" : ",") + "{\"from\":\"" + idOf(eShape, wire.nFrom) + "\",\"to\":\""
                    + idOf(eShape, wire.nTo) + "\",\"inPort\":" + std::to_string(wire.nInPort) + "}");
                bFirstWire = false;
            });
        put("],\"blocks\":[" + blockText(vecBlock[0]) + "," + blockText(vecBlock[1]) + "]}");
    } else if (eShape == EShape::Properties || eShape == EShape::SkippedKeys) {
        const bool bProperties = eShape == EShape::Properties;
        put(bProperties
                ? "{\"blocks\":[{\"id\":\"in\",\"type\":\"input\",\"properties\":{\"InputKeyId\":\"AI-1\""
                : "{\"blocks\":[" + blockText(SBlockOut{"in", "input", {}, 0, "AI-1", {}}) + "],\"x\":{\"k\":0");
        for (std::size_t k = 0; k < n; ++k)
            put(",\"k" + std::to_string(k) + "\":" + std::to_string(k % 10));
        put(bProperties ? "}}]}" : "}}");
    } else {
        put("{\"blocks\":[");
        generate(
            eShape, n,
            [&](const SBlockOut& block) {
                put((bFirstBlock ? "" : ",") + blockText(block));
                bFirstBlock = false;
            },
            [&](const SWireOut& wire) {
                put(std::string(bFirstWire ? "],\"wires\":[" : ",") + "{\"from\":\"" + idOf(eShape, wire.nFrom)
                    + "\",\"to\":\"" + idOf(eShape, wire.nTo) + "\",\"inPort\":" + std::to_string(wire.nInPort) + "}");
                bFirstWire = false;
            });
        if (bFirstWire)
            put("],\"wires\":[");
        put("]}");
    }
    return std::fclose(pFile) == 0 ? 0 : 2;
}

long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What a host must hold for the diagram: the blocks with what the check
// reads, the tree with every wire, and the check's own working memory.
int tree(EShape eShape, double dMegabytes)
{
    const std::size_t n = countFor(eShape, dMegabytes);
    std::vector<std::unique_ptr<CBlock>> vecBlock;
    CTree* pTree = CTree::instance();
    pTree->Init();
    generate(
        eShape, n,
        [&](const SBlockOut& source) {
            auto pBlock = std::make_unique<CBlock>();
            pBlock->setBlockType(QString::fromStdString(source.strType));
            pBlock->setCustomShowName(QString::fromStdString(source.strName.empty() ? source.strId : source.strName));
            pBlock->setInPortSize(source.nInPorts);
            if (!source.strInputKey.empty())
                pBlock->setProperty("InputKeyId", QString::fromStdString(source.strInputKey));
            if (!source.strOutputKey.empty())
                pBlock->setProperty("OutputKeyId", QString::fromStdString(source.strOutputKey));
            pTree->AddNode(pBlock.get());
            vecBlock.push_back(std::move(pBlock));
        },
        [&](const SWireOut& wire) {
            pTree->AddConnnection(vecBlock[wire.nTo].get(), vecBlock[wire.nFrom].get(), wire.nInPort, 0);
        });
    QSet<CBlock*> setErr;
    const bool bOk = pTree->CheckConnection(setErr);
    const auto nFindings = pTree->getFindings().size() + pTree->getFeedbackLoops().size();
    std::printf("%ld\n", peakKib());
    std::fprintf(stderr, "tree: %zu blocks, check %s, %lld findings\n", vecBlock.size(), bOk ? "passed" : "failed",
        static_cast<long long>(nFindings));
    return 0;
}

int peak(char** argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open("/dev/null", O_WRONLY);
        dup2(fd, 1);
        execv(argv[0], argv);
        _exit(127);
    }
    int nStatus = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &nStatus, 0, &usage) != pid)
        return 2;
    std::printf("%ld\n", usage.ru_maxrss);
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) {
        std::fprintf(stderr, "shape_memory: %s ended with status %d\n", argv[0], nStatus);
        return 1;
    }
    return 0;
}

bool shapeOf(const char* pName, EShape* pShape)
{
    const std::pair<const char*, EShape> shapes[] = {{"tiny", EShape::Tiny}, {"properties", EShape::Properties},
        {"early-wires", EShape::EarlyWires}, {"skipped-keys", EShape::SkippedKeys}, {"plant", EShape::Plant}};
    for (const auto& shape : shapes)
        if (std::strcmp(pName, shape.first) == 0) {
            *pShape = shape.second;
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    EShape eShape;
    if (argc >= 3 && std::strcmp(argv[1], "peak") == 0)
        return peak(argv + 2);
    if (argc >= 4 && shapeOf(argv[2], &eShape)) {
        const double dMegabytes = std::atof(argv[3]);
        if (std::strcmp(argv[1], "write") == 0 && argc == 5)
            return write(eShape, dMegabytes, argv[4]);
        if (std::strcmp(argv[1], "tree") == 0 && argc == 4)
            return tree(eShape, dMegabytes);
    }
    std::fprintf(stderr,
        "usage: shape_memory write|tree tiny|properties|early-wires|skipped-keys|plant MB [FILE]\n"
        "       shape_memory peak PROGRAM ARGS...\n");
    return 2;
}
