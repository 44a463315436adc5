# Runs the fuzz target over its seeds once (no mutation) and checks the
# coverage counters it reports: a target built without instrumentation over
# the code it tests shows only its own few edges.
separate_arguments(seed_list UNIX_COMMAND "${SEEDS}")
execute_process(COMMAND ${FUZZER} -runs=0 ${seed_list}
                RESULT_VARIABLE result ERROR_VARIABLE log OUTPUT_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}):\n${log}")
endif()
string(REGEX MATCH "INITED cov: ([0-9]+)" found "${log}")
if(NOT found)
  message(FATAL_ERROR "no coverage line from ${FUZZER}:\n${log}")
endif()
set(covered ${CMAKE_MATCH_1})
message(STATUS "${FUZZER}: ${covered} coverage counters over the seeds")
if(covered LESS MINIMUM)
  message(FATAL_ERROR "${FUZZER} reaches ${covered} coverage counters, fewer than ${MINIMUM}")
endif()
