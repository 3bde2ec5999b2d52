# Checks that every source file includes only headers of its own folder or of
# a lower layer.  Run as: cmake -DROOT=<tree> -P check_layers.cmake
#
# The layers, lowest first (a folder may include its own headers and those of
# any lower rank; folders of one rank may not include each other unless they
# are listed together as services):
#   0 platform   1 common   2 bytecode   3 compiler, tools (the linker)
#   4 screen (the toolkit)   5 engine (the inference core)
#   6 frames, database, userfns (services the instructions call)
#   7 dialogue   8 shell
# The inference core talks to the user only through its dialogue interface, so
# it stands on platform, common and bytecode alone, not on the toolkit.
# synth (moldar) stands on platform, common and frames only; external (the
# design programs) on platform and common only.
# Inside database/, the relation store (every file but the DBMS statement and
# the section tables, which bind it to the engine) stands on platform and
# common only: it reports its fatal errors through its host (db_host.h).
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_layers: ROOT is not set")
endif()

get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(rank_platform 0)
set(rank_common 1)
set(rank_bytecode 2)
set(rank_compiler 3)
set(rank_tools 3)
set(rank_screen 4)
set(rank_engine 5)
set(rank_frames 6)
set(rank_database 6)
set(rank_userfns 6)
set(rank_dialogue 7)
set(rank_shell 8)
set(rank_dbcore 6)
set(services frames database dbcore userfns)
set(allowed_engine platform common bytecode engine)
set(allowed_synth platform common frames synth)
set(allowed_external platform common external)
set(allowed_dbcore platform common dbcore)
# The files of database/ that bind the relation store to the engine, by name
# without extension; the others are the relation store.
set(database_engine_bound dbms db_sections)
set(folders platform common bytecode compiler tools screen engine frames database userfns
    dialogue shell synth external)

# The part of the layers a file of folder `dir` belongs to: its folder, or
# for the relation store's files in database/ the store (dbcore).
function(part_of dir file result)
  set(part ${dir})
  if(dir STREQUAL "database")
    get_filename_component(stem ${file} NAME_WE)
    if(NOT stem IN_LIST database_engine_bound)
      set(part dbcore)
    endif()
  endif()
  set(${result} ${part} PARENT_SCOPE)
endfunction()

# The folder (or part) that owns each header name.
foreach(dir IN LISTS folders)
  file(GLOB_RECURSE headers RELATIVE ${ROOT}/${dir} ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.hpp)
  foreach(h IN LISTS headers)
    get_filename_component(name ${h} NAME)
    part_of(${dir} ${h} part)
    if(DEFINED owner_${name})
      list(APPEND problems "header name ${name} is in both ${folder_${name}}/ and ${dir}/")
    else()
      set(owner_${name} ${part})
      set(folder_${name} ${dir})
    endif()
  endforeach()
endforeach()

# Whether folder `from` may include a header of folder `to`.
function(may_include from to result)
  set(ok FALSE)
  if(from STREQUAL to)
    set(ok TRUE)
  elseif(DEFINED allowed_${from})
    if(to IN_LIST allowed_${from})
      set(ok TRUE)
    endif()
  elseif(to STREQUAL "synth" OR to STREQUAL "external")
    set(ok FALSE) # nothing stands on moldar or the design programs
  elseif(rank_${to} LESS rank_${from})
    set(ok TRUE)
  elseif(rank_${to} EQUAL rank_${from} AND from IN_LIST services AND to IN_LIST services)
    set(ok TRUE)
  endif()
  set(${result} ${ok} PARENT_SCOPE)
endfunction()

foreach(dir IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.hpp
       ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.l ${ROOT}/${dir}/*.y)
  foreach(src IN LISTS sources)
    file(STRINGS ${ROOT}/${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
      get_filename_component(name ${inc} NAME)
      if(NOT DEFINED owner_${name})
        continue() # a generated or a system header
      endif()
      part_of(${dir} ${src} from)
      may_include(${from} ${owner_${name}} ok)
      if(NOT ok)
        list(APPEND problems "${src} includes ${folder_${name}}/${name}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
message(STATUS "layers: every include goes down")
