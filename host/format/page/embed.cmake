# SPDX-License-Identifier: BSD-3-Clause
# Writes OUTPUT, a header that holds the report page's style (STYLE) and
# script (SCRIPT) as raw string literals, so that the page stays one
# self-contained file while its style and script are files of their own.
file(READ ${STYLE} style)
file(READ ${SCRIPT} script)
foreach(text style script)
    string(FIND "${${text}}" ")PAGE\"" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${text} holds the literal's end )PAGE\"")
    endif()
endforeach()
set(header "// Generated at build time from host/format/page/: edit those files.\n")
string(APPEND header "#ifndef BLOCKORDER_TOOL_PAGEFILES_H\n#define BLOCKORDER_TOOL_PAGEFILES_H\n\n")
string(APPEND header "namespace blockorder {\n")
string(APPEND header "constexpr const char kPageStyle[] = R\"PAGE(${style})PAGE\";\n")
string(APPEND header "constexpr const char kPageScript[] = R\"PAGE(${script})PAGE\";\n")
string(APPEND header "} // namespace blockorder\n\n#endif // BLOCKORDER_TOOL_PAGEFILES_H\n")
file(WRITE ${OUTPUT}.new "${header}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
