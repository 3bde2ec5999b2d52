# The generated scanners and parsers: a flex specification and a bison grammar
# built into <lexer>.cpp and <parser>.cpp/.hpp in the current binary folder,
# the scanner depending on the parser's token header.
#   orv_flex_bison(<lexer> <lexer source .l> <parser> <parser source .y>
#                  [FLEX_FLAGS <flags>])
# sets <parser>_<lexer>_SOURCES in the caller's scope to both generated files.
function(orv_flex_bison lexer lexer_src parser parser_src)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "FLEX_FLAGS" "")
  bison_target(${parser} ${parser_src} ${CMAKE_CURRENT_BINARY_DIR}/${parser}.cpp
               DEFINES_FILE ${CMAKE_CURRENT_BINARY_DIR}/${parser}.hpp)
  if(arg_FLEX_FLAGS)
    flex_target(${lexer} ${lexer_src} ${CMAKE_CURRENT_BINARY_DIR}/${lexer}.cpp COMPILE_FLAGS "${arg_FLEX_FLAGS}")
  else()
    flex_target(${lexer} ${lexer_src} ${CMAKE_CURRENT_BINARY_DIR}/${lexer}.cpp)
  endif()
  add_flex_bison_dependency(${lexer} ${parser})
  set(${parser}_${lexer}_SOURCES ${BISON_${parser}_OUTPUTS} ${FLEX_${lexer}_OUTPUTS} PARENT_SCOPE)
endfunction()
