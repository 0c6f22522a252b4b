# Turns a text file into a C++ string constant:
#   cmake -DINPUT=file.txt -DOUTPUT=file.cpp -DNAME=kName -DHEADER=path.h
#         [-DTABULON_SHORT_VERSION=3.0 -DTABULON_COPYRIGHT=...] -P embed_text.cmake
# @TABULON_SHORT_VERSION@ and @TABULON_COPYRIGHT@ in the text become the
# project's own; the final line break of the file is dropped.
file(READ "${INPUT}" text)
string(CONFIGURE "${text}" text @ONLY)
string(REGEX REPLACE "\n$" "" text "${text}")
file(WRITE "${OUTPUT}"
    "// Made from ${INPUT} at build time; edit that file instead.\n"
    "#include \"${HEADER}\"\n\n"
    "const char* const ${NAME} = R\"EMBEDDED(${text})EMBEDDED\";\n")
