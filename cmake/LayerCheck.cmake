# Proof that the layers hold: a file of the board layer that includes the
# shell must fail to build, one that includes a lower layer must build.
#
# The probes are object libraries left out of `all`; the test builds each
# one on its own and checks the outcome (and, for the upward include, that
# the compiler failed for the missing header and not for something else).
add_library(layer_probe_up OBJECT EXCLUDE_FROM_ALL
            ${PROJECT_SOURCE_DIR}/cmake/layer_probes/board_includes_shell.cpp)
target_link_libraries(layer_probe_up PRIVATE kelpar_board)
add_library(layer_probe_down OBJECT EXCLUDE_FROM_ALL
            ${PROJECT_SOURCE_DIR}/cmake/layer_probes/board_includes_state.cpp)
target_link_libraries(layer_probe_down PRIVATE kelpar_board)

# A game layer never sees a host, and the hosts never see the game.
add_library(layer_probe_game_to_host OBJECT EXCLUDE_FROM_ALL
            ${PROJECT_SOURCE_DIR}/cmake/layer_probes/toolkit_includes_host.cpp)
target_link_libraries(layer_probe_game_to_host PRIVATE kelpar_toolkit)
add_library(layer_probe_host_to_game OBJECT EXCLUDE_FROM_ALL
            ${PROJECT_SOURCE_DIR}/cmake/layer_probes/host_includes_game.cpp)
target_link_libraries(layer_probe_host_to_game PRIVATE kelpar_host)

add_test(NAME Layers.AnIncludeThatClimbsALayerFailsToBuild
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                 -P ${PROJECT_SOURCE_DIR}/cmake/RunLayerProbes.cmake)
set_tests_properties(Layers.AnIncludeThatClimbsALayerFailsToBuild PROPERTIES RUN_SERIAL TRUE)

# The same rule read from the sources themselves, so that it covers the
# files only the browser build compiles (the web backend) as well.
add_test(NAME Layers.NoIncludeUnderSrcClimbsALayer
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -P ${PROJECT_SOURCE_DIR}/cmake/ScanIncludes.cmake)
