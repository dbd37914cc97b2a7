cmake_policy(VERSION 3.25)
# cmake -P assemble.cmake: the player page, with its style, its scripts and
# the runtime put in place of the marks of the template.  The runtime's
# module, which the linker writes into the runtime's script as a base64
# data: address, is taken out of it and put in the page's head, where the
# start script compiles it while the rest of the page is read.
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${START} start)
file(READ ${SCRIPT} script)
file(READ ${RUNTIME} runtime)

set(prefix "data:application/octet-stream;base64,")
string(FIND "${runtime}" "\"${prefix}" from REVERSE)  # the address, after the prefix alone
if(from EQUAL -1)
  message(FATAL_ERROR "${RUNTIME}: no module in it as a base64 data: address")
endif()
string(LENGTH "\"${prefix}" length)
math(EXPR from "${from} + ${length}")
string(SUBSTRING "${runtime}" ${from} -1 rest)
string(FIND "${rest}" "\"" length)
string(SUBSTRING "${rest}" 0 ${length} module)
string(SUBSTRING "${rest}" ${length} -1 rest)
string(SUBSTRING "${runtime}" 0 ${from} runtime)
string(APPEND runtime "${rest}")
string(REGEX REPLACE "[A-Za-z0-9+/=]+" "" other "${module}")
if(module STREQUAL "" OR NOT other STREQUAL "")
  message(FATAL_ERROR "${RUNTIME}: the module's data: address is not base64")
endif()

string(REPLACE "/*@STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@MODULE@*/" "${module}" page "${page}")
string(REPLACE "/*@START@*/" "${start}" page "${page}")
string(REPLACE "/*@SCRIPT@*/" "${script}" page "${page}")
string(REPLACE "/*@RUNTIME@*/" "${runtime}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
