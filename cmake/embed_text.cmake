# Turns a text file into a C++ string constant:
#   cmake -DINPUT=file.txt -DOUTPUT=file.cpp -DNAME=kName -DHEADER=path.h -P embed_text.cmake
# The final line break of the file is dropped.
file(READ "${INPUT}" text)
string(REGEX REPLACE "\n$" "" text "${text}")
file(WRITE "${OUTPUT}"
    "// Made from ${INPUT} at build time; edit that file instead.\n"
    "#include \"${HEADER}\"\n\n"
    "const char* const ${NAME} = R\"EMBEDDED(${text})EMBEDDED\";\n")
