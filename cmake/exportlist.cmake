# Exported-name lists (shared/exports.list, host/exports.list): one entry per line, in byte
# order, no duplicates; lines starting with # are comments.  An entry is
# - a C-linkage name: an identifier;
# - a C++ pattern: no spaces or parentheses and ending in `*` (`*` any text, `?` one
#   character, a space included), such as `hosttest::*` or `typeinfo?for?ZOR*`;
# - otherwise an exact C++ name, demangled as c++filt writes it.
#
# Included, it gives zork7_read_export_list and zork7_glob_regex.  Run as a script, it
# writes the linker version script of a list:
#   cmake -DLIST=<list> -DOUT=<version script> -P cmake/exportlist.cmake
include_guard(GLOBAL)
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# Reads `file` into C names, exact C++ names and C++ patterns; a list out of order or with
# an entry given twice is an error.
function(zork7_read_export_list file c_out exact_out glob_out)
  file(STRINGS "${file}" lines ENCODING UTF-8)
  set(entries)
  set(c)
  set(exact)
  set(globs)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" entry)
    if(entry STREQUAL "" OR entry MATCHES "^#")
      continue()
    endif()
    list(APPEND entries "${entry}")
    if(entry MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      list(APPEND c "${entry}")
    elseif(entry MATCHES "^[^ ()]*\\*$")
      list(APPEND globs "${entry}")
    else()
      list(APPEND exact "${entry}")
    endif()
  endforeach()
  set(sorted ${entries})
  list(SORT sorted)
  if(NOT sorted STREQUAL entries)
    foreach(entry IN LISTS entries)
      list(POP_FRONT sorted first)
      if(NOT entry STREQUAL first)
        message(FATAL_ERROR "${file}: not in byte order at \"${entry}\" (LC_ALL=C sort)")
      endif()
    endforeach()
  endif()
  set(unique ${entries})
  list(REMOVE_DUPLICATES unique)
  if(NOT unique STREQUAL entries)
    message(FATAL_ERROR "${file}: an entry is given twice")
  endif()
  set(${c_out} ${c} PARENT_SCOPE)
  set(${exact_out} ${exact} PARENT_SCOPE)
  set(${glob_out} ${globs} PARENT_SCOPE)
endfunction()

# The regular expression of a C++ pattern, for names one per line.
function(zork7_glob_regex glob out)
  string(REGEX REPLACE "([].+^$()|[\\\\])" "\\\\\\1" re "${glob}")
  string(REPLACE "*" "[^\n]*" re "${re}")
  string(REPLACE "?" "[^\n]" re "${re}")
  set(${out} "${re}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED LIST AND DEFINED OUT)
  zork7_read_export_list("${LIST}" c exact globs)
  set(text "/* Made from ${LIST} by cmake/exportlist.cmake. */\n{\n  global:\n")
  foreach(name IN LISTS c)
    string(APPEND text "    ${name};\n")
  endforeach()
  if(exact OR globs)
    string(APPEND text "    extern \"C++\" {\n")
    foreach(name IN LISTS exact)
      string(APPEND text "      \"${name}\";\n")
    endforeach()
    foreach(glob IN LISTS globs)
      string(APPEND text "      ${glob};\n")
    endforeach()
    string(APPEND text "    };\n")
  endif()
  string(APPEND text "  local:\n    *;\n};\n")
  file(WRITE "${OUT}" "${text}")
endif()
