cmake_policy(VERSION 3.25)
# cmake -P assemble.cmake: the player page, with its style, its script and
# the runtime put in place of the three marks of the template.
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${SCRIPT} script)
file(READ ${RUNTIME} runtime)
string(REPLACE "/*@STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@SCRIPT@*/" "${script}" page "${page}")
string(REPLACE "/*@RUNTIME@*/" "${runtime}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
