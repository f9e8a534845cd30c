# tickgen_module_sources(<source dir> <modules var> <shared var>)
# The one rule for what makes each extension module, for the Octave build
# and the Octave package (build_tickgen.m states the same rule in its own
# language): every .cpp file of gateway/ that defines mexFunction is a
# module named after its file; the other .cpp files of gateway/ and every
# .cpp file of generation/ are linked into each module.  Sets <modules var>
# to the modules' files and <shared var> to the shared ones, full paths.
function(tickgen_module_sources root modules_var shared_var)
  # A configure looks again when a file comes or goes; a script looks once.
  set(again)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(again CONFIGURE_DEPENDS)
  endif()
  file(GLOB gateway ${again} ${root}/gateway/*.cpp)
  file(GLOB generation ${again} ${root}/generation/*.cpp)
  set(modules)
  set(shared)
  foreach(src ${gateway})
    # A line that begins the definition, not a mention in a comment.
    file(STRINGS ${src} entry REGEX "^[ \t]*(extern[ \t]+\"C\"[ \t]+)?void[ \t]+mexFunction[ \t]*\\(")
    if(entry)
      list(APPEND modules ${src})
    else()
      list(APPEND shared ${src})
    endif()
  endforeach()
  list(APPEND shared ${generation})
  set(${modules_var} ${modules} PARENT_SCOPE)
  set(${shared_var} ${shared} PARENT_SCOPE)
endfunction()

# tickgen_module_id(<name> <var>)
# The short name of module <name> that its targets and tests carry: the
# name without "tickgen_", then "_module" (tickgen_trials gives
# trials_module), and "module" for tickgen itself.
function(tickgen_module_id name var)
  string(REGEX REPLACE "^tickgen_?" "" short "${name}")
  if(short STREQUAL "")
    set(${var} module PARENT_SCOPE)
  else()
    set(${var} ${short}_module PARENT_SCOPE)
  endif()
endfunction()

# tickgen_module_companions(<source dir> <entry> <var>)
# The files of toolbox/ that must lie beside the module of the entry point
# <entry> (a full path) wherever it is installed: its help file
# toolbox/<name>.m, and every toolbox function its sources call by name,
# that is whose name is a string literal ("tickgen_rng_guard") in the entry
# point, the shared sources or a header of gateway/ or generation/.
# build_tickgen.m finds the same files.  Sets <var> to their full paths,
# the help file first.
function(tickgen_module_companions root entry var)
  get_filename_component(name ${entry} NAME_WE)
  tickgen_module_sources(${root} entries shared)
  file(GLOB headers ${root}/gateway/*.h ${root}/generation/*.h)
  file(GLOB functions ${root}/toolbox/*.m)
  set(found ${root}/toolbox/${name}.m)
  foreach(file ${functions})
    get_filename_component(function ${file} NAME_WE)
    if(function STREQUAL name)
      continue()
    endif()
    foreach(src ${entry} ${shared} ${headers})
      file(STRINGS ${src} called REGEX "\"${function}\"")
      if(called)
        list(APPEND found ${file})
        break()
      endif()
    endforeach()
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
