// SPDX-License-Identifier: BSD-3-Clause
// Writes a generated diagram as a diagram file for the command-line host:
//   make_diagram dag|loops|chain|plant|control-plant|deep BLOCKS [SEED] > diagram.json
// (control-plant: 15 inputs, named middle types, 10 loops each closed through
// a unitdelay block, an output on every block that feeds nothing.)
// Block 0 of each diagram is an input block bound to a measurement point and
// the last one an output block, so that the file passes the check.
#include "Generators.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_diagram dag|loops|chain|plant|control-plant|deep BLOCKS [SEED]\n");
        return 2;
    }
    const int nBlocks = std::atoi(argv[2]);
    const auto nSeed = std::uint32_t(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1);
    if (nBlocks < 2) {
        std::fprintf(stderr, "make_diagram: BLOCKS must be at least 2\n");
        return 2;
    }
    SDiagram diagram;
    if (std::strcmp(argv[1], "dag") == 0)
        diagram = makeDag(nBlocks, 3 * nBlocks, nSeed);
    else if (std::strcmp(argv[1], "loops") == 0)
        diagram = makeLoopsNearRoots(nBlocks, 3 * nBlocks, nSeed);
    else if (std::strcmp(argv[1], "chain") == 0)
        diagram = makeChain(nBlocks);
    else if (std::strcmp(argv[1], "plant") == 0)
        diagram = makePlant(nBlocks, nSeed);
    else if (std::strcmp(argv[1], "control-plant") == 0)
        diagram = makeControlPlant(nBlocks, 10, nSeed);
    else if (std::strcmp(argv[1], "deep") == 0)
        diagram = makeDeepPlant(nBlocks, 200, nSeed);
    else {
        std::fprintf(stderr, "make_diagram: unknown kind %s\n", argv[1]);
        return 2;
    }

    QJsonArray blocks;
    for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b) {
        QJsonObject block{{"id", QStringLiteral("B%1").arg(b)}, {"inPorts", diagram.vecBlock[b].nInPorts}};
        const SBlockPlan& plan = diagram.vecBlock[b];
        if (plan.varInputKey.isValid() || plan.varOutputKey.isValid() || plan.strType != QLatin1String("gain")) {
            block.insert("type", plan.strType);
            if (plan.varInputKey.isValid())
                block.insert("properties", QJsonObject{{"InputKeyId", plan.varInputKey.toString()}});
            if (plan.varOutputKey.isValid())
                block.insert("properties", QJsonObject{{"OutputKeyId", plan.varOutputKey.toString()}});
        } else if (b == 0) {
            block.insert("type", "input");
            block.insert("properties", QJsonObject{{"InputKeyId", "AI-0"}});
        } else if (b + 1 == diagram.vecBlock.size()) {
            block.insert("type", "output");
            block.insert("properties", QJsonObject{{"OutputKeyId", "AO-0"}});
        } else {
            block.insert("type", "gain");
        }
        blocks.append(block);
    }
    QJsonArray wires;
    for (const SWirePlan& wire : diagram.vecWire)
        wires.append(QJsonObject{{"from", QStringLiteral("B%1").arg(wire.nSrc)}, {"outPort", wire.nOutPort},
            {"to", QStringLiteral("B%1").arg(wire.nDst)}, {"inPort", wire.nInPort}});
    const QByteArray baOut =
        QJsonDocument(QJsonObject{{"blocks", blocks}, {"wires", wires}}).toJson(QJsonDocument::Compact);
    std::fwrite(baOut.constData(), 1, std::size_t(baOut.size()), stdout);
    return 0;
}
