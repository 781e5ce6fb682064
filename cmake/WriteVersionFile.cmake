# Writes KestrumConfigVersion.cmake with the version that the built ksc
# reports (ksc -V), so that find_package(Kestrum <version>) can check it.
#   cmake -DKSC=<ksc> -DOUTPUT=<file> -P WriteVersionFile.cmake
include(CMakePackageConfigHelpers)
execute_process(COMMAND "${KSC}" -V ERROR_VARIABLE text OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT text MATCHES "ksc \\(Kestrum\\) ([0-9.]+)")
  message(FATAL_ERROR "cannot read the version of ${KSC}: ${text}")
endif()
write_basic_package_version_file("${OUTPUT}" VERSION "${CMAKE_MATCH_1}" COMPATIBILITY SameMajorVersion)
