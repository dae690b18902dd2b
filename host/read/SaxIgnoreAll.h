// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_SAXIGNOREALL_H
#define BLOCKORDER_TOOL_SAXIGNOREALL_H

// A handler of nlohmann::json's SAX parser that takes every event and keeps
// nothing: the base of the reader's re-reads of a key or an object, and the
// benchmarks' measure of the parse alone.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace blockorder {

struct SSaxIgnoreAll
{
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(std::int64_t) { return true; }
    bool number_unsigned(std::uint64_t) { return true; }
    bool number_float(double, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool key(std::string&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

} // namespace blockorder

#endif // BLOCKORDER_TOOL_SAXIGNOREALL_H
