# doc.info: the help of the modules in one folder, as an Info file, which
# Octave's `doc NAME` shows when it lies beside the function NAME.
#
#   cmake -DOUT=<folder>/doc.info "-DHELP=<a.m>;<b.m>" -P doc-info.cmake
#
# Included, it only defines tickgen_help_text and tickgen_write_doc_info.

# The help text of a function file: the comment block after its function
# line, without the comment signs.
function(tickgen_help_text file var)
  file(READ ${file} code)
  string(REGEX MATCH "function[^\n]*\n(%[^\n]*\n)+" block "${code}")
  if(NOT block)
    message(FATAL_ERROR "${file} has no help block after its function line")
  endif()
  string(REGEX REPLACE "^function[^\n]*\n%" "" block "${block}")
  string(REPLACE "\n%" "\n" block "${block}")
  set(${var} "${block}" PARENT_SCOPE)
endfunction()

# Writes OUT: one node, Top, with the help of each file under its name.
function(tickgen_write_doc_info out)
  string(ASCII 31 separator)
  set(text "This is doc.info, the help of tickgen's functions, shown by doc.\n\n")
  string(APPEND text "${separator}\nFile: doc.info,  Node: Top,  Up: (dir)\n")
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME_WE)
    tickgen_help_text(${file} help)
    string(LENGTH "${name}" length)
    string(REPEAT "*" ${length} rule)
    string(APPEND text "\n${name}\n${rule}\n\n${help}")
  endforeach()
  file(WRITE ${out} "${text}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT OUT OR NOT HELP)
    message(FATAL_ERROR "usage: cmake -DOUT=<doc.info> \"-DHELP=<help files>\" -P doc-info.cmake")
  endif()
  tickgen_write_doc_info(${OUT} ${HELP})
endif()
