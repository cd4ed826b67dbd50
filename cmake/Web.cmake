# The browser build: every game library compiled with emscripten, the page
# around them.  The character set and the data files are made by host tools,
# so they come from a host build (KELPAR_HOST_BUILD, `make build` makes it).
set(KELPAR_HOST_BUILD ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "Host build folder that holds generated/charset.cpp and the data files")
foreach(file generated/charset.cpp ${KELPAR_DATA_FILES})
  if(NOT EXISTS ${KELPAR_HOST_BUILD}/${file})
    message(FATAL_ERROR "${KELPAR_HOST_BUILD}/${file} is missing: build the host first (make build)")
  endif()
endforeach()

# C++ exceptions carry the program's end and quit through its waits.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(kelpar_charset STATIC ${KELPAR_HOST_BUILD}/generated/charset.cpp)
target_include_directories(kelpar_charset PRIVATE ${CMAKE_BINARY_DIR}/include/platform)

add_subdirectory(src)
