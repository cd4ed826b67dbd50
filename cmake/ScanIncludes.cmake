# Run by the layer test (cmake -P): reads every source under src/ (the web
# backend's too, which only emscripten compiles) and fails on an include of a
# layer that the file's folder does not link.  The compile probes prove the
# build refuses such an include; this scan covers the files no host compiler
# sees.  It also checks itself on a small tree with one climbing include.
#
#   cmake -DSOURCE_DIR=<repository> -P cmake/ScanIncludes.cmake

# What each folder of src/ may include: itself and the layers it links.
set(sees_platform platform)
set(sees_toolkit platform toolkit)
set(sees_resources platform resources)
set(sees_state platform toolkit resources state)
set(sees_board ${sees_state} board)
set(sees_info ${sees_board} info)
set(sees_scores ${sees_board} scores)
set(sees_play ${sees_board} info scores play)
set(sees_shell ${sees_play} shell)
set(sees_programs ${sees_shell})

# Sets `out` to the climbing includes under `root`, "file: include" each.
function(climbing_includes root out)
  set(found "")
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/*.h ${root}/*.cpp)
  foreach(source ${sources})
    string(REGEX MATCH "^[^/]+" layer ${source})
    if(NOT DEFINED sees_${layer})
      list(APPEND found "${source}: a folder of src/ that is no layer")
      continue()
    endif()
    file(STRINGS ${root}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX MATCH "\"([^\"/]+)/" _ "${line}")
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
if(NOT probe MATCHES "platform/web/climbs.cpp: #include \"shell/kelpar.h\"")
  message(FATAL_ERROR "the scan missed the probe's climbing include (found: ${probe})")
endif()
list(LENGTH probe probeCount)
if(NOT probeCount EQUAL 1)
  message(FATAL_ERROR "the scan found more than the probe's one climbing include: ${probe}")
endif()

climbing_includes(${SOURCE_DIR}/src found)
if(found)
  list(JOIN found "\n  " report)
  message(FATAL_ERROR "includes that climb a layer:\n  ${report}")
endif()
message(STATUS "no include under src/ climbs a layer")
