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
