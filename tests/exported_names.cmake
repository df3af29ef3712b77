# Compares a shared library's dynamic symbol table with its exported-name list, both ways:
# every listed name is exported, every pattern matches an exported name, and every exported
# name is listed.  Then every routine the library's objects define with C linkage must be
# listed, and, with WHOLE_CLASSES, every member defined out of line of a class or scope that
# the list names exactly.
#   cmake -DLIST=<exports.list> -DLIB=<shared library> -DOBJECTS=<archive or objects, |-separated>
#         -DNM=<nm> [-DWHOLE_CLASSES=ON] -P tests/exported_names.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/exportlist.cmake)

foreach(var LIST LIB OBJECTS NM)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "missing -D${var}")
  endif()
endforeach()
zork7_read_export_list("${LIST}" listed_c listed_exact listed_globs)
get_filename_component(library "${LIB}" NAME)

# Defined symbols as "type name" lines, names demangled.
function(defined_symbols out)
  execute_process(COMMAND "${NM}" -C --defined-only -p ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE rc
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Names of the symbols whose type is one of `types` (nm's letters), once each.
function(names_of text types out)
  string(REGEX MATCHALL "[0-9a-f]+ [${types}] [^\n]+" lines "${text}")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-f]+ . " "" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(fail_with title names)
  list(JOIN names "\n  " shown)
  message(FATAL_ERROR "${library}: ${title}:\n  ${shown}\n(${LIST})")
endfunction()

defined_symbols(dynamic -D "${LIB}")
names_of("${dynamic}" "A-Za-z" exported)

# Listed, not exported.
set(missing ${listed_c} ${listed_exact})
list(REMOVE_ITEM missing ${exported})
if(missing)
  fail_with("listed but not exported" "${missing}")
endif()
list(JOIN exported "\n\n" joined)
set(joined "\n${joined}\n")
foreach(glob IN LISTS listed_globs)
  zork7_glob_regex("${glob}" re)
  if(NOT joined MATCHES "\n${re}\n")
    fail_with("a pattern that matches no exported name" "${glob}")
  endif()
  string(REGEX REPLACE "\n${re}\n" "" joined "${joined}")
endforeach()

# Exported, not listed.
string(REPLACE "\n\n" ";" rest "${joined}")
string(REPLACE "\n" "" rest "${rest}")
list(REMOVE_ITEM rest "" ${listed_c} ${listed_exact})
if(rest)
  fail_with("exported but not listed" "${rest}")
endif()

# Routines defined with C linkage in the objects: global text symbols whose names are
# identifiers (a C++ function's demangled name has its parameters).
string(REPLACE "|" ";" objects "${OBJECTS}")
defined_symbols(defined -g ${objects})
names_of("${defined}" "T" text_symbols)
set(c_routines)
foreach(name IN LISTS text_symbols)
  if(name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    list(APPEND c_routines "${name}")
  endif()
endforeach()
list(REMOVE_ITEM c_routines ${listed_c})
if(c_routines)
  fail_with("defined with C linkage but not listed" "${c_routines}")
endif()

# Members of the listed classes defined out of line (strong symbols: inline members are
# weak), all listed.
if(WHOLE_CLASSES)
  function(scope_of name out)
    set(s "${name}")
    string(REGEX REPLACE "\\(.*$" "" s "${s}")
    set(previous "")
    while(NOT s STREQUAL previous)
      set(previous "${s}")
      string(REGEX REPLACE "<[^<>]*>" "" s "${s}")
    endwhile()
    if(s MATCHES " " OR NOT s MATCHES "::")
      set(${out} "" PARENT_SCOPE)
    else()
      string(REGEX REPLACE "::[^:]*$" "" s "${s}")
      set(${out} "${s}" PARENT_SCOPE)
    endif()
  endfunction()
  set(classes)
  foreach(name IN LISTS listed_exact)
    scope_of("${name}" scope)
    if(scope)
      list(APPEND classes "${scope}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES classes)
  names_of("${defined}" "TBDR" strong)
  set(unlisted)
  foreach(name IN LISTS strong)
    if(name MATCHES "::")
      scope_of("${name}" scope)
      if(scope IN_LIST classes AND NOT name IN_LIST listed_exact)
        list(APPEND unlisted "${name}")
      endif()
    endif()
  endforeach()
  if(unlisted)
    fail_with("members of exported classes not listed" "${unlisted}")
  endif()
endif()

list(LENGTH listed_c nc)
list(LENGTH listed_exact nx)
list(LENGTH listed_globs ng)
message(STATUS "${library}: ${nc} C names, ${nx} C++ names and ${ng} patterns, as listed")
