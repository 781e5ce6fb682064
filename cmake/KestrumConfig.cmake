# The CMake package of ksc, for projects that use metaclasses:
#   find_package(Kestrum REQUIRED)
#   kestrum_add_metaclass(NAME CallTracer SOURCE CallTracer.cc)
#   add_executable(counter counter.cc)
#   kestrum_translate(counter METACLASSES CallTracer)
# Gives KESTRUM_KSC (the translator) and KESTRUM_INCLUDE_DIR (the headers
# of the metaobject protocol, Kestrum.h and what it includes).
cmake_minimum_required(VERSION 3.16)
include_guard(GLOBAL)

get_filename_component(_kestrum_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
set(KESTRUM_KSC "${_kestrum_prefix}/bin/ksc")
set(KESTRUM_INCLUDE_DIR "${_kestrum_prefix}/include/kestrum")
unset(_kestrum_prefix)
if(NOT EXISTS "${KESTRUM_KSC}" OR NOT EXISTS "${KESTRUM_INCLUDE_DIR}/Kestrum.h")
  set(Kestrum_FOUND FALSE)
  set(Kestrum_NOT_FOUND_MESSAGE "ksc or Kestrum.h is missing beside ${CMAKE_CURRENT_LIST_FILE}")
  return()
endif()

# The grammar of ksc is classic C++: the standard headers are preprocessed
# and compiled in the C++98 dialect.
set(KESTRUM_DIALECT_OPTIONS -d-std=c++98 -- -std=c++98)

# kestrum_add_metaclass(NAME <name> SOURCE <file> [OPTIONS <ksc option>...])
# Translates the metaclass source with ksc -m<name> into the plug-in
# <name>.so with its init library <name>-init.so and their .la descriptors,
# in a directory of its own; builds with the target kestrum_metaclass_<name>.
function(kestrum_add_metaclass)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME;SOURCE" "OPTIONS")
  if(NOT ARG_NAME OR NOT ARG_SOURCE)
    message(FATAL_ERROR "kestrum_add_metaclass needs NAME and SOURCE")
  endif()
  get_filename_component(source "${ARG_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(source_dir "${source}" DIRECTORY)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/kestrum-metaclasses")
  file(MAKE_DIRECTORY "${dir}")
  set(outputs "${dir}/${ARG_NAME}.so" "${dir}/${ARG_NAME}.la"
              "${dir}/${ARG_NAME}-init.so" "${dir}/${ARG_NAME}-init.la")
  # The plug-in registers itself through its entry point when ksc loads it,
  # so no static registration object is generated.
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${KESTRUM_KSC}" -m${ARG_NAME} --private--no-static-initialization
            "-I${KESTRUM_INCLUDE_DIR}" "-I${source_dir}" ${ARG_OPTIONS}
            ${KESTRUM_DIALECT_OPTIONS} "${source}"
    WORKING_DIRECTORY "${dir}"
    DEPENDS "${source}" "${KESTRUM_KSC}"
    IMPLICIT_DEPENDS CXX "${source}"
    COMMENT "Building the metaclass plug-in ${ARG_NAME} with ksc"
    VERBATIM)
  add_custom_target(kestrum_metaclass_${ARG_NAME} ALL DEPENDS ${outputs})
  set_property(GLOBAL PROPERTY KESTRUM_METACLASS_DIR_${ARG_NAME} "${dir}")
  set_property(GLOBAL APPEND PROPERTY KESTRUM_METACLASS_NAMES ${ARG_NAME})
endfunction()

# kestrum_translate(<target> [METACLASSES <name>...] [OPTIONS <ksc option>...])
# Every C++ source of the target is translated by ksc -E, with the named
# plug-ins loaded (--private--libtool-plugins -S<name>), into a .ii file that
# the compiler then builds in place of the source. Metaclasses named by a
# metaclass declaration in the sources are found the same way when they
# were built with kestrum_add_metaclass.
function(kestrum_translate target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "METACLASSES;OPTIONS")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/kestrum-translated/${target}")
  file(MAKE_DIRECTORY "${dir}")
  set(load --private--libtool-plugins)
  set(search "")
  set(plugins "")
  foreach(name IN LISTS ARG_METACLASSES)
    list(APPEND load -S${name})
  endforeach()
  # Every plug-in built in this project is on the search path, so that
  # metaclass declarations and base metaclasses find theirs.
  get_property(names GLOBAL PROPERTY KESTRUM_METACLASS_NAMES)
  foreach(name IN LISTS names)
    get_property(plugin_dir GLOBAL PROPERTY KESTRUM_METACLASS_DIR_${name})
    list(APPEND search "${plugin_dir}")
    list(APPEND plugins kestrum_metaclass_${name})
  endforeach()
  list(REMOVE_DUPLICATES search)
  string(REPLACE ";" ":" search "${search}")

  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  get_target_property(sources ${target} SOURCES)
  set(translated "")
  foreach(src IN LISTS sources)
    get_filename_component(ext "${src}" LAST_EXT)
    if(NOT ext MATCHES "^\\.(cc|cpp|cxx|C|c\\+\\+)$")
      list(APPEND translated "${src}")
      continue()
    endif()
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(stem "${src}" NAME_WLE)
    set(ii "${dir}/${stem}.ii")
    add_custom_command(
      OUTPUT "${ii}"
      COMMAND ${CMAKE_COMMAND} -E env "LTDL_LIBRARY_PATH=${search}"
              "${KESTRUM_KSC}" -E ${load}
              "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
              "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>"
              ${ARG_OPTIONS} ${KESTRUM_DIALECT_OPTIONS} "${path}"
      WORKING_DIRECTORY "${dir}"
      DEPENDS "${path}" "${KESTRUM_KSC}" ${plugins}
      IMPLICIT_DEPENDS CXX "${path}"
      COMMENT "Translating ${src} with ksc"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    set_source_files_properties("${ii}" PROPERTIES LANGUAGE CXX GENERATED TRUE)
    list(APPEND translated "${ii}")
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${translated})
  # The translation holds the standard headers preprocessed as C++98.
  set_target_properties(${target} PROPERTIES CXX_STANDARD 98 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
endfunction()
