// SPDX-License-Identifier: BSD-3-Clause
// A block's property between Python and Qt.
#include "PropertyValue.h"

#include <stdexcept>

namespace blockorder {
namespace python {

py::object fromVariant(const QVariant& var)
{
    switch (var.userType()) {
    case QMetaType::Bool: return py::bool_(var.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong: return py::int_(var.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong: return py::int_(var.toULongLong());
    case QMetaType::Double: return py::float_(var.toDouble());
    default: return toPython(var.toString());
    }
}

QVariant toVariant(const py::handle& objValue)
{
    if (py::isinstance<py::bool_>(objValue))
        return QVariant(objValue.cast<bool>());
    if (py::isinstance<py::int_>(objValue)) {
        int nOverflow = 0;
        const long long nValue = PyLong_AsLongLongAndOverflow(objValue.ptr(), &nOverflow);
        if (nOverflow != 0)
            throw std::overflow_error("a property's int must fit in 64 bits");
        return QVariant(nValue);
    }
    if (py::isinstance<py::float_>(objValue))
        return QVariant(objValue.cast<double>());
    if (py::isinstance<py::str>(objValue))
        return QVariant(toQString(objValue.cast<std::string>()));
    throw py::type_error("a property is a str, an int, a float or a bool, not "
        + py::str(py::type::handle_of(objValue).attr("__name__")).cast<std::string>());
}

} // namespace python
} // namespace blockorder
