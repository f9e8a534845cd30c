# doc.info: the help of tickgen's public functions as an Info file, one
# node per function and an index of their names.
#
#   cmake -DOUT=<folder>/doc.info "-DHELP=<a.m>;<b.m>" -P doc-info.cmake
#
# Octave's `doc NAME` looks for doc.info in the folder of the file that
# `which NAME` gives and runs `info --file <that doc.info> --index-search
# NAME`, falling back to the file's first node when the index has no such
# entry.  So each folder that holds a public function needs a doc.info
# beside it, and each function needs an index entry that leads to its own
# node.  (Info reads the index only when it runs in a terminal; printing to
# a pipe or a file, it shows the first node whatever the search.)
#
# Included, it only defines tickgen_public_help, tickgen_help_text,
# tickgen_doc_info_pad and tickgen_write_doc_info.

# The help files of the functions a user calls, full paths, in name order:
# toolbox/*.m but build_tickgen, which builds from a checkout and is not
# installed, and tickgen_rng_guard, which tickgen_trials calls for itself
# (installed, but not a function of the toolbox's own).
function(tickgen_public_help toolbox var)
  set(again)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(again CONFIGURE_DEPENDS)
  endif()
  file(GLOB files ${again} ${toolbox}/*.m)
  list(SORT files)
  set(public)
  foreach(file ${files})
    get_filename_component(name ${file} NAME_WE)
    if(NOT name MATCHES "^(build_tickgen|tickgen_rng_guard)$")
      list(APPEND public ${file})
    endif()
  endforeach()
  set(${var} ${public} PARENT_SCOPE)
endfunction()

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

# Spaces that align what follows a menu entry of NAME.
function(tickgen_doc_info_pad name var)
  string(LENGTH "${name}" length)
  math(EXPR pad "24 - ${length}")
  if(pad LESS 1)
    set(pad 1)
  endif()
  string(REPEAT " " ${pad} spaces)
  set(${var} "${spaces}" PARENT_SCOPE)
endfunction()

# Writes OUT: a node Top with a menu of the functions, a node for each
# function (named after it, holding its help), and the node Index, whose
# entry NAME leads to the node NAME.  Info takes a node named Index for an
# index; the cookie makeinfo writes there instead holds NUL bytes, which a
# CMake string cannot.
function(tickgen_write_doc_info out)
  string(ASCII 31 separator)           # starts each node
  set(names)
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME_WE)
    list(APPEND names ${name})
  endforeach()
  list(LENGTH names count)

  set(text "This is doc.info, the help of tickgen's functions, shown by doc.\n\n")
  list(GET names 0 first)
  string(APPEND text "${separator}\nFile: doc.info,  Node: Top,  Next: ${first},  Up: (dir)\n\n")
  string(APPEND text "tickgen\n*******\n\nThe help of each of tickgen's functions, as help NAME prints it.\n\n* Menu:\n\n")
  set(entries "")
  set(previous Top)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET ARGN ${i} file)
    list(GET names ${i} name)
    tickgen_help_text(${file} help)
    # The menu shows each function's first line, its summary.
    string(REGEX MATCH "^[^\n]*" summary "${help}")
    string(STRIP "${summary}" summary)
    string(LENGTH "${name}" length)
    tickgen_doc_info_pad(${name} spaces)
    string(APPEND text "* ${name}::${spaces}${summary}\n")
    string(APPEND entries "* ${name}:${spaces}  ${name}.  (line 3)\n")

    math(EXPR n "${i} + 1")
    if(n LESS count)
      list(GET names ${n} next)
    else()
      set(next Index)
    endif()
    string(REPEAT "=" ${length} rule)
    string(APPEND nodes "\n${separator}\nFile: doc.info,  Node: ${name},  Next: ${next},  Prev: ${previous},  Up: Top\n\n")
    string(APPEND nodes "${name}\n${rule}\n\n${help}")
    set(previous ${name})
  endforeach()
  tickgen_doc_info_pad(Index spaces)
  string(APPEND text "* Index::${spaces}The functions by name.\n${nodes}")
  string(APPEND text "\n${separator}\nFile: doc.info,  Node: Index,  Prev: ${previous},  Up: Top\n\n")
  # info 6.8 never matches an index's first entry: the first leads to Top.
  tickgen_doc_info_pad("all functions" spaces)
  string(APPEND text "Index\n*****\n\n* Menu:\n\n* all functions:${spaces}  Top.  (line 3)\n${entries}\n")
  string(APPEND text "${separator}\nLocal Variables:\ncoding: utf-8\nEnd:\n")
  file(WRITE ${out} "${text}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT OUT OR NOT HELP)
    message(FATAL_ERROR "usage: cmake -DOUT=<doc.info> \"-DHELP=<help files>\" -P doc-info.cmake")
  endif()
  tickgen_write_doc_info(${OUT} ${HELP})
endif()
