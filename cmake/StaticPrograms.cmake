# The programs are short processes: linked statically, they start without the
# dynamic loader's relocation of the C++ library, most of a short run's cost
# (a one-rule compile or consultation). A static PIE rather than -static:
# -static registers the binary's unwind tables at start, and the first
# exception thrown (a program's exit) then sorts all of them; a PIE finds
# them through its frame header. The sanitizers need their shared runtime,
# so their build links dynamically.
#   orv_static_program(<target>...)
function(orv_static_program)
  if(NOT ORV_SANITIZE)
    foreach(target IN LISTS ARGN)
      target_link_options(${target} PRIVATE -static-pie)
    endforeach()
  endif()
endfunction()
