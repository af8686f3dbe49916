# SPDX-License-Identifier: GPL-3.0-or-later
# place_first_functions(TARGET LIST): links TARGET with the functions named in
# the file LIST (one mangled name a line; lines starting with # are comments)
# at the head of its code, in the order given, right after the calls into the
# libraries. The kernel brings a program's code into memory 64 kB around each
# page that runs, so code run at start-up spread over the whole program brings
# in all of it; placed together, the rest stays on disk until it is used.
# bench/startup/order-functions.sh writes the list.
#
# The objects must be compiled with -ffunction-sections. The linker's own
# script is taken from the compiler's driver and given back with the names
# added to the start of its .text section, which keeps the layout (and the
# section's name, which debuggers and profilers look for) what it was. Names
# that match no function are passed over; functions nothing calls are left
# out.
function(place_first_functions target list)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -Wl,--verbose -x c++ /dev/null -o /dev/null
                  OUTPUT_VARIABLE verbose ERROR_QUIET)
  string(REGEX MATCH "\n=+\n(.*)\n=+\n" script_found "${verbose}")
  set(script "${CMAKE_MATCH_1}")
  set(text_start "\n  .text           :\n  {\n")
  string(FIND "${script}" "${text_start}" at)
  if(NOT script_found OR at EQUAL -1)
    message(STATUS "The linker's script has no .text section as GNU ld writes it: functions keep their order")
    return()
  endif()

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} names REGEX "^[^#]")
  list(TRANSFORM names REPLACE "(.+)" "    *(.text.\\1)")
  list(JOIN names "\n" patterns)
  # Static constructors and main() run at start-up too.
  string(REPLACE "${text_start}" "${text_start}    *(.text.startup .text.startup.*)\n${patterns}\n" script "${script}")
  set(script_file ${CMAKE_CURRENT_BINARY_DIR}/${target}-first-functions.ld)
  file(CONFIGURE OUTPUT ${script_file} CONTENT "${script}\n" @ONLY)
  target_link_options(${target} PRIVATE "LINKER:-T,${script_file}" "LINKER:--gc-sections")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script_file})
endfunction()
