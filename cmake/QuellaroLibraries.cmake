# Libraries that see only what they declare.
#
# Every include of the project is written from the top of the tree ("game/core/records/x.h"), but
# no library puts the top of the tree on its include path: each gets an include root of its own
# under <build>/include/<library>/ that holds links to its own folders (or, for a folder whose
# subfolders are libraries of their own, to the folder's headers) only. A library finds the
# headers of another one only through target_link_libraries, so an include of a library that is
# not a declared dependency fails to compile ("No such file or directory"), and a declared
# dependency in the wrong direction makes a cycle, which quellaro_check_libraries() refuses when
# the project is configured.

# Clears PATH for an include root: a link of an earlier configure, or a folder holding only such
# links; anything else is in the way.
function(_quellaro_clear_link path)
  if(IS_SYMLINK ${path})
    file(REMOVE ${path})
  elseif(IS_DIRECTORY ${path})
    file(GLOB entries LIST_DIRECTORIES true ${path}/*)
    foreach(entry IN LISTS entries)
      if(NOT IS_SYMLINK ${entry})
        message(FATAL_ERROR "${entry} is in the way of an include root: remove ${CMAKE_BINARY_DIR}/include and configure again")
      endif()
      file(REMOVE ${entry})
    endforeach()
    file(REMOVE ${path})
  elseif(EXISTS ${path})
    message(FATAL_ERROR "${path} is in the way of an include root: remove ${CMAKE_BINARY_DIR}/include and configure again")
  endif()
endfunction()

function(_quellaro_include_dir target root)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# quellaro_include_root(TARGET FOLDER...): FOLDER... (paths from the top of the tree, with their
# subfolders) become visible to TARGET and to whatever links it, under their own paths.
function(quellaro_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "quellaro_include_root(${target}): no folder ${folder}")
    endif()
    set(link ${root}/${folder})
    cmake_path(GET link PARENT_PATH parent)
    file(MAKE_DIRECTORY ${parent})
    _quellaro_clear_link(${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endforeach()
  _quellaro_include_dir(${target} ${root})
endfunction()

# quellaro_include_files(TARGET FOLDER): the headers of FOLDER, without its subfolders (which
# may be libraries of their own), become visible to TARGET and to whatever links it. A header
# added to the folder is linked at the next build.
function(quellaro_include_files target folder)
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
    message(FATAL_ERROR "quellaro_include_files(${target}): no folder ${folder}")
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(dir ${root}/${folder})
  _quellaro_clear_link(${dir})
  file(MAKE_DIRECTORY ${dir})
  file(GLOB files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*)
  foreach(file IN LISTS files)
    if(NOT file MATCHES "\\.cpp$")
      cmake_path(GET file FILENAME name)
      file(CREATE_LINK ${file} ${dir}/${name} SYMBOLIC)
    endif()
  endforeach()
  _quellaro_include_dir(${target} ${root})
endfunction()

# quellaro_folder_library(NAME FOLDER [RECURSE] [DEPENDS target...]): a library of every .cpp in
# FOLDER (from the top of the tree, without its subfolders unless RECURSE), a header-only
# (INTERFACE) library when it has none, with the headers of the same files as its include root
# and DEPENDS as its public dependencies. New files in the folder join it at the next build.
function(quellaro_folder_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "RECURSE" "" "DEPENDS")
  set(glob GLOB)
  if(arg_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  file(${glob} sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
    quellaro_target(${name})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_DEPENDS})
  endif()
  if(arg_RECURSE)
    quellaro_include_root(${name} ${folder})
  else()
    quellaro_include_files(${name} ${folder})
  endif()
endfunction()

# Every target defined in DIR and below.
function(_quellaro_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _quellaro_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The project's targets that TARGET links directly.
function(_quellaro_links target out)
  set(links)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  set(result)
  foreach(link IN LISTS links)
    if(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      get_target_property(aliased ${link} ALIASED_TARGET)
      if(NOT imported AND NOT aliased)
        list(APPEND result ${link})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_quellaro_visit target path)
  get_property(done GLOBAL PROPERTY _quellaro_done_${target})
  if(done)
    return()
  endif()
  if(target IN_LIST path)
    list(APPEND path ${target})
    list(JOIN path " -> " chain)
    message(FATAL_ERROR "Libraries in a cycle: ${chain}. A library may use only those below it: "
                        "move what both need into a lower library or pass it in.")
  endif()
  list(APPEND path ${target})
  _quellaro_links(${target} links)
  foreach(link IN LISTS links)
    _quellaro_visit(${link} "${path}")
  endforeach()
  set_property(GLOBAL PROPERTY _quellaro_done_${target} TRUE)
endfunction()

# Refuses, when the project is configured, (1) a cycle among the project's targets and (2) a
# library outside tests/ that puts the whole tree on the include path of what links it (use
# quellaro_include_root or quellaro_folder_library instead).
function(quellaro_check_libraries)
  _quellaro_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    _quellaro_visit(${target} "")
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    set(tests_dir ${PROJECT_SOURCE_DIR}/tests)
    cmake_path(IS_PREFIX tests_dir ${dir} NORMALIZE under_tests)
    if(type MATCHES "LIBRARY$" AND NOT under_tests)
      get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
      if(includes AND PROJECT_SOURCE_DIR IN_LIST includes)
        message(FATAL_ERROR "${target} puts the whole source tree on the include path of whatever links it, "
                            "so any include would compile there: give it an include root of its own folders "
                            "(quellaro_include_root / quellaro_folder_library in cmake/QuellaroLibraries.cmake)")
      endif()
    endif()
  endforeach()
endfunction()
