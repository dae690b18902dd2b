# SPDX-License-Identifier: BSD-3-Clause
# Writes OUTPUT, a header that holds the report page's style (STYLE) and
# script as raw string literals, so that the page stays one self-contained
# file while its style and script are files of their own. The script's
# parts (SCRIPTS, joined by ",") are one function's body, one after another in the
# order given: each part uses what the parts before it declare, and the
# function keeps all of it off the page's global names.
file(READ ${STYLE} style)
set(script "(function () {\n'use strict';\n")
string(REPLACE "," ";" parts "${SCRIPTS}")
foreach(part ${parts})
    file(READ ${part} text)
    string(APPEND script "${text}")
endforeach()
string(APPEND script "})();\n")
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
