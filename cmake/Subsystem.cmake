# kqv_subsystem(<folder> <link deps>...)
# Every .cpp in the folder (not below it) goes into one static library named
# after the folder, so new units need no build-file edits. A folder that has
# no sources yet becomes an interface library that only forwards its deps.
# kqv_refresh_autogen(<target> <sources>...)
# CMake 3.25 does not rerun AUTOMOC for a target whose globbed source list
# grew in an existing build folder, so a new Q_OBJECT class would fail to
# link. Dropping the autogen time stamp when the list changes reruns it.
function(kqv_refresh_autogen target)
  if(NOT "${ARGN}" STREQUAL "${KQV_AUTOGEN_SOURCES_${target}}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    set(KQV_AUTOGEN_SOURCES_${target} "${ARGN}" CACHE INTERNAL "")
  endif()
endfunction()

function(kqv_subsystem name)
  file(GLOB sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/${name}/*.cpp" "${PROJECT_SOURCE_DIR}/${name}/*.h")
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${name}/*.h")
    add_library(${name} STATIC ${sources} ${headers})
    kqv_refresh_autogen(${name} ${sources} ${headers})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
