# Configures a scratch build folder (not build/) and checks that its program would be written
# inside it, never over the main build's bin/vaultrix.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH} -G Ninja
                        -DVAULTRIX_BENCH=OFF
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring ${SCRATCH} failed: ${result}")
endif()
file(READ ${SCRATCH}/build.ninja rules)
string(FIND "${rules}" "${SOURCE_DIR}/bin/vaultrix" into_main)
# Ninja names outputs inside the build folder by relative paths.
string(FIND "${rules}" "build bin/vaultrix:" into_scratch)
file(REMOVE_RECURSE ${SCRATCH})
if(NOT into_main EQUAL -1 OR into_scratch EQUAL -1)
  message(FATAL_ERROR "a build folder other than build/ writes the program outside itself")
endif()
