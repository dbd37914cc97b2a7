cmake_policy(VERSION 3.25)
# cmake -P assemble.cmake: the player page, with its style, its scripts, the
# runtime's script and its module (gzip-compressed, in base64) put in place
# of the marks of the template.  The module and the runtime's script come
# after the page's own script, so the game's start is drawn first; the start
# script compiles the module while that frame is drawn, and the runtime's
# script, kept as text, is run after it.
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${START} start)
file(READ ${SCRIPT} script)
file(READ ${RUNTIME} runtime)
file(READ ${MODULE} module)

string(REGEX REPLACE "[A-Za-z0-9+/=]+" "" other "${module}")
if(module STREQUAL "" OR NOT other STREQUAL "")
  message(FATAL_ERROR "${MODULE}: not base64")
endif()

string(REPLACE "/*@STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@MODULE@*/" "${module}" page "${page}")
string(REPLACE "/*@START@*/" "${start}" page "${page}")
string(REPLACE "/*@SCRIPT@*/" "${script}" page "${page}")
string(REPLACE "/*@RUNTIME@*/" "${runtime}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
