# The programs are short processes: linked statically, they start without the
# dynamic loader's relocation of the C++ library, most of a short run's cost
# (a one-rule compile or consultation). A static PIE rather than -static:
# -static registers the binary's unwind tables at start, and the first
# exception thrown (a program's exit) then sorts all of them; a PIE finds
# them through its frame header. The sanitizers need their shared runtime,
# so their build links dynamically.
#
# A static PIE still relocates its own pointers at start. Where the linker
# and the C library support it, they are kept as packed relative
# relocations, a table a small fraction of the size, read and applied
# faster. The check runs a static PIE whose pointers must come out right.
#   orv_static_program(<target>...)
include(CheckCXXSourceRuns)

if(NOT ORV_SANITIZE AND NOT DEFINED ORV_PACKED_RELOCS)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs)
  check_cxx_source_runs([=[
    static const char text[] = "relocated";
    static const char *const table[] = {text, text + 2, text + 4};
    static const char *const *volatile where = table;
    int main() { return where[1][0] == 'l' && where[2] - where[0] == 4 ? 0 : 1; }
  ]=] ORV_PACKED_RELOCS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

function(orv_static_program)
  if(NOT ORV_SANITIZE)
    foreach(target IN LISTS ARGN)
      target_link_options(${target} PRIVATE -static-pie)
      if(ORV_PACKED_RELOCS)
        target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
      endif()
    endforeach()
  endif()
endfunction()
