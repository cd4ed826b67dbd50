# Run by the layer test (cmake -P): reads every source under src/ (the web
# backend's too, which only emscripten compiles) and fails on an include of a
# layer that the file's folder does not link.  The compile probes prove the
# build refuses such an include; this scan covers the files no host compiler
# sees.  It also checks itself on a small tree with one climbing include.
#
#   cmake -DSOURCE_DIR=<repository> -P cmake/ScanIncludes.cmake

# What each folder of src/ may include: itself and the layers it links, by
# the folder of the included file (its whole path but the name), so that
# "host/sdl/sdl_video.h" is the SDL backend's, not just "host".
set(sees_platform platform)
set(sees_toolkit platform toolkit)
set(sees_resources platform resources)
set(sees_state platform toolkit resources state)
set(sees_board ${sees_state} board)
set(sees_info ${sees_board} info)
set(sees_scores ${sees_board} scores)
set(sees_play ${sees_board} info scores play)
set(sees_shell ${sees_play} shell)
set(sees_host platform host)
set(sees_host/headless ${sees_host} host/headless)
set(sees_host/sdl ${sees_host} host/sdl)
set(sees_host/web ${sees_host} host/web)
set(sees_server ${sees_shell} ${sees_host} host/headless server)
set(sees_programs ${sees_shell} ${sees_host} host/headless host/sdl host/web server)

# Sets `out` to the climbing includes under `root`, "file: include" each.
function(climbing_includes root out)
  set(found "")
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/*.h ${root}/*.cpp)
  foreach(source ${sources})
    # The file's folder: host's backends are folders of their own.
    get_filename_component(layer ${source} DIRECTORY)
    if(NOT DEFINED sees_${layer})
      list(APPEND found "${source}: a folder of src/ that is no layer")
      continue()
    endif()
    file(STRINGS ${root}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX MATCH "\"([^\"]+)/[^\"/]+\"" _ "${line}")
      set(target ${CMAKE_MATCH_1})
      if(target STREQUAL "")
        continue()   # a header beside the file
      endif()
      list(FIND sees_${layer} ${target} seen)
      if(seen EQUAL -1)
        string(STRIP "${line}" line)
        list(APPEND found "${source}: ${line}")
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

climbing_includes(${SOURCE_DIR}/cmake/layer_probes/climbing_tree probe)
# The probe tree climbs three times: a backend into the game, a game layer
# into a backend, and one backend into another.
foreach(expected
    "host/web/climbs.cpp: #include \"shell/kelpar.h\""
    "toolkit/climbs.cpp: #include \"host/sdl/sdl_video.h\""
    "host/sdl/climbs.cpp: #include \"host/web/web_backend.h\"")
  list(FIND probe "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the scan missed the probe's climbing include ${expected} (found: ${probe})")
  endif()
endforeach()
list(LENGTH probe probeCount)
if(NOT probeCount EQUAL 3)
  message(FATAL_ERROR "the scan found more than the probe's three climbing includes: ${probe}")
endif()

climbing_includes(${SOURCE_DIR}/src found)
if(found)
  list(JOIN found "\n  " report)
  message(FATAL_ERROR "includes that climb a layer:\n  ${report}")
endif()
message(STATUS "no include under src/ climbs a layer")
