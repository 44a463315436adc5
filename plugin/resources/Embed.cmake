# Writes OUT: a C++ source holding each file of FILES as one string of the
# null-terminated array gPlugInResources.
set(text "// Generated from plugin/resources; do not edit.\n")
string(APPEND text "extern const char* const gPlugInResources[];\n")
string(APPEND text "const char* const gPlugInResources[] = {\n")
foreach(f ${FILES})
  file(READ ${f} content HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" content "${content}")
  string(APPEND text "    \"${content}\",\n")
endforeach()
string(APPEND text "    nullptr};\n")
file(WRITE ${OUT} "${text}")
