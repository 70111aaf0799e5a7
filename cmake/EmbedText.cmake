# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P EmbedText.cmake
# Writes a source file that defines `extern const std::string_view <SYMBOL>` over the input's
# bytes (UTF-8 text), so data that must exist before any bundle is compiled into the client.
file(READ ${INPUT} content)
string(FIND "${content}" ")qvtext\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string delimiter")
endif()
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}; do not edit.\n#include <string_view>\n\nextern const std::string_view ${SYMBOL};\nconst std::string_view ${SYMBOL} = R\"qvtext(${content})qvtext\";\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
