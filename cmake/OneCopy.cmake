# quvel_check_one_copy()
# Fails the configuration when a program or shared library of the project
# would hold two copies of the same code, one of them in a shared library:
# libkestrun.so and the recogniser's archive kestrun_static, say, or
# libdorvane.so and the layout's object files. Two copies of a library in
# one process have two sets of globals (two dictionary sets, two page
# states), and which copy a call reaches depends on the link order; the
# linker's --as-needed only hides it when one copy goes unused.
#
# The code of a target is named by the object libraries it is made of: the
# $<TARGET_OBJECTS:x> among its sources and the object libraries it links
# directly. A program holds the code of every target it reaches through
# link dependencies (shared libraries included: their dependencies are
# loaded with them). Call it once every target is defined
# (cmake_language(DEFER) at the end of the top directory).
include(LinkedFolders)

# The object libraries whose files `target` itself is made of.
function(_quvel_own_objects target out)
  set(found "")
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
      list(APPEND found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(entry IN LISTS links)
    if(TARGET "${entry}")
      get_target_property(type ${entry} TYPE)
      if(type STREQUAL "OBJECT_LIBRARY")
        list(APPEND found "${entry}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The targets of the project's folders, recursively.
function(_quvel_all_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _quvel_all_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(quvel_check_one_copy)
  _quvel_all_targets("${PROJECT_SOURCE_DIR}" targets)
  set(faults "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    # Link dependencies only: an object library's own links do not reach the
    # targets made of its files.
    quvel_target_closure(${target} closure LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    # carriers_<objects>: the binaries in the closure made of those objects.
    set(objects_seen "")
    foreach(member IN LISTS closure)
      get_target_property(member_type ${member} TYPE)
      if(member_type STREQUAL "OBJECT_LIBRARY" OR member_type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      _quvel_own_objects(${member} own)
      foreach(objects IN LISTS own)
        list(APPEND carriers_${objects} "${member}")
        list(APPEND objects_seen "${objects}")
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES objects_seen)
    foreach(objects IN LISTS objects_seen)
      list(REMOVE_DUPLICATES carriers_${objects})
      list(LENGTH carriers_${objects} count)
      set(shared_carrier FALSE)
      foreach(carrier IN LISTS carriers_${objects})
        get_target_property(carrier_type ${carrier} TYPE)
        if(carrier_type STREQUAL "SHARED_LIBRARY" OR carrier_type STREQUAL "MODULE_LIBRARY")
          set(shared_carrier TRUE)
        endif()
      endforeach()
      if(count GREATER 1 AND shared_carrier)
        string(REPLACE ";" ", " names "${carriers_${objects}}")
        list(APPEND faults "  ${target}: the code of ${objects} comes from ${names}")
      endif()
      unset(carriers_${objects})
    endforeach()
  endforeach()
  if(faults)
    string(REPLACE ";" "\n" text "${faults}")
    message(FATAL_ERROR "Programs that would hold a library twice (link one of the copies only):\n${text}")
  endif()
endfunction()
