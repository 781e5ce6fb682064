# The CMake package of ksc, for projects that use metaclasses:
#   find_package(Kestrum 2.8 REQUIRED)
#   kestrum_add_metaclass(NAME CallTracer SOURCE CallTracer.cc)
#   add_executable(counter counter.cc)
#   kestrum_translate(counter METACLASSES CallTracer)
# Gives KESTRUM_KSC (the translator), KESTRUM_LAUNCH (its compiler launcher)
# and KESTRUM_INCLUDE_DIR (the include root of the metaobject protocol's
# headers: a metaclass source includes <kestrum/Kestrum.h>).
cmake_minimum_required(VERSION 3.16)
include_guard(GLOBAL)

get_filename_component(_kestrum_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
set(KESTRUM_KSC "${_kestrum_prefix}/bin/ksc")
set(KESTRUM_LAUNCH "${_kestrum_prefix}/bin/ksc-launch")
set(KESTRUM_INCLUDE_DIR "${_kestrum_prefix}/include")
unset(_kestrum_prefix)
if(NOT EXISTS "${KESTRUM_KSC}" OR NOT EXISTS "${KESTRUM_LAUNCH}" OR NOT EXISTS "${KESTRUM_INCLUDE_DIR}/kestrum/Kestrum.h")
  set(Kestrum_FOUND FALSE)
  set(Kestrum_NOT_FOUND_MESSAGE "ksc, ksc-launch or kestrum/Kestrum.h is missing beside ${CMAKE_CURRENT_LIST_FILE}")
  return()
endif()

# The dialect of the project (CMAKE_CXX_STANDARD and CMAKE_CXX_EXTENSIONS),
# given to both sides of ksc, or nothing for the compiler's default.
function(_kestrum_dialect_options out_ksc out_compiler)
  set(ksc "")
  set(compiler "")
  if(CMAKE_CXX_STANDARD)
    set(std "gnu++${CMAKE_CXX_STANDARD}")
    if(DEFINED CMAKE_CXX_EXTENSIONS AND NOT CMAKE_CXX_EXTENSIONS)
      set(std "c++${CMAKE_CXX_STANDARD}")
    endif()
    set(ksc "-d-std=${std}")
    set(compiler "-std=${std}")
  endif()
  set(${out_ksc} ${ksc} PARENT_SCOPE)
  set(${out_compiler} ${compiler} PARENT_SCOPE)
endfunction()

# The project's compiler flags and those of the build type (-O, -g,
# -DNDEBUG): macro definitions go to ksc's preprocessor, the rest to the
# compiler.
function(_kestrum_configuration_flags out_ksc out_compiler)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  set(ksc "")
  set(compiler "")
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-[DI]")
      list(APPEND ksc "${flag}")
    elseif(flag MATCHES "^-U")
      list(APPEND ksc "-d${flag}")
    else()
      list(APPEND compiler "${flag}")
    endif()
  endforeach()
  set(${out_ksc} ${ksc} PARENT_SCOPE)
  set(${out_compiler} ${compiler} PARENT_SCOPE)
endfunction()

# kestrum_add_metaclass(NAME <name> SOURCE <file> [OPTIONS <ksc option>...]
#                       [COMPILE_OPTIONS <compiler option>...])
# Translates the metaclass source with ksc -m<name> into the plug-in
# <name>.so with its init library <name>-init.so and their .la descriptors,
# in a directory of its own, in the project's dialect and with its build
# type's flags; builds with the target kestrum_metaclass_<name>. OPTIONS go
# to ksc, COMPILE_OPTIONS to the compiler that ksc runs.
function(kestrum_add_metaclass)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME;SOURCE" "OPTIONS;COMPILE_OPTIONS")
  if(NOT ARG_NAME OR NOT ARG_SOURCE)
    message(FATAL_ERROR "kestrum_add_metaclass needs NAME and SOURCE")
  endif()
  get_filename_component(source "${ARG_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(source_dir "${source}" DIRECTORY)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/kestrum-metaclasses")
  file(MAKE_DIRECTORY "${dir}")
  set(outputs "${dir}/${ARG_NAME}.so" "${dir}/${ARG_NAME}.la"
              "${dir}/${ARG_NAME}-init.so" "${dir}/${ARG_NAME}-init.la")
  _kestrum_dialect_options(ksc_dialect compiler_dialect)
  _kestrum_configuration_flags(ksc_flags compiler_flags)
  # The headers of the metaclass: Makefiles scan for them; for Ninja, ksc's
  # preprocessor writes a dependency file.
  set(depend_flags "")
  set(depend_args IMPLICIT_DEPENDS CXX "${source}")
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(depfile "${dir}/${ARG_NAME}.d")
    file(RELATIVE_PATH target "${CMAKE_BINARY_DIR}" "${dir}/${ARG_NAME}.so")
    set(depend_flags -d-MD -d-MF "-d${depfile}" -d-MT "-d${target}")
    set(depend_args DEPFILE "${depfile}")
  endif()
  # The plug-in registers itself through its entry point when ksc loads it,
  # so no static registration object is generated.
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${KESTRUM_KSC}" -m${ARG_NAME} --private--no-static-initialization
            "-I${KESTRUM_INCLUDE_DIR}" "-I${source_dir}" ${ksc_dialect} ${ksc_flags} ${depend_flags}
            ${ARG_OPTIONS} -- ${compiler_dialect} ${compiler_flags} ${ARG_COMPILE_OPTIONS} "${source}"
    WORKING_DIRECTORY "${dir}"
    DEPENDS "${source}" "${KESTRUM_KSC}"
    ${depend_args}
    COMMENT "Building the metaclass plug-in ${ARG_NAME} with ksc"
    VERBATIM)
  add_custom_target(kestrum_metaclass_${ARG_NAME} ALL DEPENDS ${outputs})
  set_property(GLOBAL PROPERTY KESTRUM_METACLASS_DIR_${ARG_NAME} "${dir}")
  set_property(GLOBAL PROPERTY KESTRUM_METACLASS_FILES_${ARG_NAME} "${outputs}")
  set_property(GLOBAL APPEND PROPERTY KESTRUM_METACLASS_NAMES ${ARG_NAME})
endfunction()

# kestrum_translate(<target> [METACLASSES <name>...] [OPTIONS <ksc option>...])
# Compiles the C++ sources of the target through ksc-launch, which
# preprocesses, translates with ksc and compiles each with the target's own
# flags, dialect, definitions and dependency file. The named plug-ins are
# loaded before translation (-S<name>); every plug-in built in this project
# is on ksc's search path ahead of LTDL_LIBRARY_PATH, so that metaclass
# declarations and base metaclasses find theirs. A source is compiled again
# when ksc, the launcher or one of these plug-ins changes.
function(kestrum_translate target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "METACLASSES;OPTIONS")
  set(launcher "${KESTRUM_LAUNCH}" "--ksc=${KESTRUM_KSC}")
  foreach(name IN LISTS ARG_METACLASSES)
    list(APPEND launcher "--ksc-S=${name}")
  endforeach()
  foreach(option IN LISTS ARG_OPTIONS)
    list(APPEND launcher "--ksc-option=${option}")
  endforeach()
  set(inputs "${KESTRUM_KSC}" "${KESTRUM_LAUNCH}")
  get_property(names GLOBAL PROPERTY KESTRUM_METACLASS_NAMES)
  foreach(name IN LISTS names)
    get_property(plugin_dir GLOBAL PROPERTY KESTRUM_METACLASS_DIR_${name})
    get_property(plugin_files GLOBAL PROPERTY KESTRUM_METACLASS_FILES_${name})
    list(APPEND launcher "--ksc-plugin-path=${plugin_dir}")
    list(APPEND inputs ${plugin_files})
    add_dependencies(${target} kestrum_metaclass_${name})
  endforeach()
  list(REMOVE_DUPLICATES launcher)
  # A launcher the project set already (ccache, distcc) runs the compile step.
  get_target_property(outer ${target} CXX_COMPILER_LAUNCHER)
  if(outer)
    list(APPEND launcher ${outer})
  endif()
  set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${launcher})
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\.(cc|cpp|cxx|C|c\\+\\+)$")
      set_property(SOURCE "${src}" APPEND PROPERTY OBJECT_DEPENDS ${inputs})
    endif()
  endforeach()
endfunction()
