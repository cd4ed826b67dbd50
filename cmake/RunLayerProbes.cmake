# Run by the layer test (cmake -P): builds both probes of LayerCheck.cmake.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_down
                RESULT_VARIABLE down OUTPUT_VARIABLE downOut ERROR_VARIABLE downOut)
if(NOT down EQUAL 0)
  message(FATAL_ERROR "a downward include failed to build:\n${downOut}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_up
                RESULT_VARIABLE up OUTPUT_VARIABLE upOut ERROR_VARIABLE upOut)
if(up EQUAL 0)
  message(FATAL_ERROR "the board layer could include the shell")
endif()
if(NOT upOut MATCHES "shell/kelpar.h")
  message(FATAL_ERROR "the upward probe failed for another reason:\n${upOut}")
endif()
foreach(probe "game_to_host;host/paced_host.h" "host_to_game;state/state.h")
  list(GET probe 0 name)
  list(GET probe 1 header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_${name}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed EQUAL 0)
    message(FATAL_ERROR "the probe ${name} could include ${header}")
  endif()
  if(NOT out MATCHES "${header}")
    message(FATAL_ERROR "the probe ${name} failed for another reason:\n${out}")
  endif()
endforeach()
message(STATUS "board cannot include shell/kelpar.h; it can include state/state.h; "
               "the toolkit cannot include a host, nor the host the game")
