# One library target per subsystem. Sources are globbed from the subsystem's folders so that
# adding a file needs no edit here; dependencies are declared once, in src/CMakeLists.txt.

set(QB_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 reports false -Wrestrict overlaps inside libstdc++ for literal + string at -O2
  # (GCC bug 105329).
  list(APPEND QB_WARNINGS -Wno-restrict)
endif()

# Precompiled headers (QB_PCH): the standard headers nearly every file includes, and per target
# the few of its own that most of its files include. Only the test builds use them; the other
# builds compile each file alone, so a missing #include still shows there.
set(QB_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory>
  <optional> <string> <string_view> <unordered_map> <utility> <vector>)

# qb_precompile(<target> [<header below src/ or tests/, or <system header>>...])
function(qb_precompile target)
  if(NOT QB_PCH)
    return()
  endif()
  set(headers ${QB_PCH_STD})
  foreach(h IN LISTS ARGN)
    if(h MATCHES "^<")
      list(APPEND headers ${h})
    else()
      list(APPEND headers "\"${h}\"")
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# qb_subsystem(<target> DIRS <dir>... [DEPS <target>...] [PRIVATE_LIBS <lib>...] [PCH <header>...])
function(qb_subsystem name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_LIBS;PCH" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${QB_WARNINGS})
    if(QB_FUZZ)
      # Coverage feedback from the libraries too, not only from the fuzz targets' own files. The
      # instrumentation needs no libFuzzer at link time, so the tests link these objects as well.
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_LIBS})
    qb_precompile(${name} ${ARG_PCH})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
