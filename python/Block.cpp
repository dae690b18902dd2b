// SPDX-License-Identifier: BSD-3-Clause
// Block: its type, name, input ports, properties and level, as Python sees them.
#include "Block.h"

#include "PropertyValue.h"

#include "read/PortRule.h"

#include <QVariant>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace blockorder {
namespace python {

namespace {

// One text per type name, shared by the blocks of that type: a check
// that asks every block its type then reads a few texts, not one per block.
QString typeName(const std::string& strType)
{
    static auto* const s_pTypes = new std::unordered_map<std::string, QString>; // with the GIL held
    const auto it = s_pTypes->find(strType);
    if (it != s_pTypes->end())
        return it->second;
    const QString strName = toQString(strType);
    if (s_pTypes->size() < 4096)
        s_pTypes->emplace(strType, strName);
    return strName;
}

int portCount(int nInPorts)
{
    if (!isPortCount(nInPorts))
        throw py::value_error("in_ports must be at least 0, not " + std::to_string(nInPorts));
    return nInPorts;
}

void setProperty(CBlockHandle& block, const std::string& strName, const py::object& objValue)
{
    block.ensureIdle();
    if (strName.empty())
        throw py::value_error("a property needs a name");
    // None removes the property, as an invalid value does in Qt.
    block.setProperty(strName.c_str(), objValue.is_none() ? QVariant() : toVariant(objValue));
}

py::dict properties(const CBlockHandle& block)
{
    py::dict dict;
    for (const QByteArray& baName : block.dynamicPropertyNames())
        dict[toPython(baName)] = fromVariant(block.property(baName.constData()));
    return dict;
}

void setProperties(CBlockHandle& block, const py::dict& dict)
{
    block.ensureIdle();
    // All converted before any is set, so a bad value changes nothing.
    std::vector<std::pair<std::string, QVariant>> vecNew;
    for (const auto& item : dict) {
        if (!py::isinstance<py::str>(item.first))
            throw py::type_error("property names are str");
        vecNew.emplace_back(
            item.first.cast<std::string>(), item.second.is_none() ? QVariant() : toVariant(item.second));
        if (vecNew.back().first.empty())
            throw py::value_error("a property needs a name");
    }
    for (const QByteArray& baName : block.dynamicPropertyNames())
        block.setProperty(baName.constData(), QVariant());
    for (const auto& property : vecNew)
        block.setProperty(property.first.c_str(), property.second);
}

std::string blockRepr(CBlockHandle& block)
{
    return "Block(type=" + py::repr(toPython(block.getBlockType())).cast<std::string>()
        + ", name=" + py::repr(toPython(block.getCustomShowName())).cast<std::string>()
        + ", in_ports=" + std::to_string(block.getInPortSize())
        + ", level="
        // The level is the running check's to write.
        + (anyTreeRunning() && heldByRunningTree(block) ? std::string("(being checked)")
                                                        : std::to_string(block.getLevelInTree()))
        + ")";
}

} // namespace

void defineBlock(py::module_& module)
{
    py::class_<CBlockHandle> block(module, "Block", R"doc(
A block of a diagram, as the library sees it: a type name, a display name,
the number of input ports that must be wired, named properties (the
measurement points "InputKeyId" and "OutputKeyId" among them), and the
level that the last check of a tree holding it wrote.
)doc");
    block.def(py::init([](const std::string& strType, const std::string& strName, int nInPorts,
                           const py::object& objProperties) {
        auto pBlock = std::make_unique<CBlockHandle>();
        pBlock->setBlockType(typeName(strType));
        pBlock->setCustomShowName(toQString(strName));
        pBlock->setInPortSize(portCount(nInPorts));
        if (!objProperties.is_none())
            setProperties(*pBlock, objProperties.cast<py::dict>());
        return pBlock;
    }),
        py::arg("type") = "", py::arg("name") = "", py::arg("in_ports") = 0, py::arg("properties") = py::none(),
        "A block of the given type, display name, input-port count and properties (a dict).");
    block.def_property(
        "type", [](CBlockHandle& b) { return toPython(b.getBlockType()); },
        [](CBlockHandle& b, const std::string& strType) {
            b.ensureIdle();
            b.setBlockType(typeName(strType));
        },
        "The type name (\"input\", \"output\", \"pid\", ...), compared exactly.");
    block.def_property(
        "name", [](CBlockHandle& b) { return toPython(b.getCustomShowName()); },
        [](CBlockHandle& b, const std::string& strName) {
            b.ensureIdle();
            b.setCustomShowName(toQString(strName));
        },
        "The display name, used in the error text.");
    block.def_property(
        "in_ports", [](CBlockHandle& b) { return b.getInPortSize(); },
        [](CBlockHandle& b, int nInPorts) {
            b.ensureIdle();
            b.setInPortSize(portCount(nInPorts));
        },
        "The number of input ports that must be wired (at least 0); they are numbered from 0.");
    block.def_property_readonly(
        "level",
        [](const CBlockHandle& b) {
            b.ensureIdle();
            return b.getLevelInTree();
        },
        "The level that the last check wrote (0 before any, and after a refused level pass).");
    block.def_property_readonly(
        "in_tree", [](const CBlockHandle& b) { return b.m_nHeld > 0; },
        "Whether a tree holds the block: true from its add until every tree holding it removed it, was cleared or "
        "went.");
    block.def_property(
        "properties", &properties, &setProperties, "The properties as a new dict; assigning a dict replaces them all.");
    block.def("set_property", &setProperty, py::arg("name"), py::arg("value"),
        "Sets one property (a str, int, float or bool); None removes it.");
    block.def("__repr__", &blockRepr, "The block's type, name, input ports and level.");
}

} // namespace python
} // namespace blockorder
