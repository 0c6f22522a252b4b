# Runs FUZZER for FUZZ_SECONDS seconds over WORK/corpus, a writable copy of the
# seed corpus SEEDS that keeps what earlier runs found, and prints how many
# inputs ran. Crash inputs land in WORK/artifacts, the full log in WORK/last_run.log.
# MAX_LEN, the longest input, is 8192 bytes unless given.
if(NOT DEFINED MAX_LEN)
    set(MAX_LEN 8192)
endif()
get_filename_component(name "${FUZZER}" NAME)
file(COPY "${SEEDS}/" DESTINATION "${WORK}/corpus")
file(MAKE_DIRECTORY "${WORK}/artifacts")
execute_process(
    COMMAND "${FUZZER}" -max_total_time=${FUZZ_SECONDS} -max_len=${MAX_LEN} -timeout=10
            -artifact_prefix=${WORK}/artifacts/ "${WORK}/corpus"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE log
    ERROR_VARIABLE log)
file(WRITE "${WORK}/last_run.log" "${log}")

if(NOT status EQUAL 0)
    string(LENGTH "${log}" length)
    # The log's last 6000 characters (math(EXPR) has no conditional).
    set(start 0)
    if(length GREATER 6000)
        math(EXPR start "${length} - 6000")
    endif()
    string(SUBSTRING "${log}" ${start} -1 tail)
    message(FATAL_ERROR "${name} failed (exit ${status}); inputs in ${WORK}/artifacts\n${tail}")
endif()
if(NOT log MATCHES "Done ([0-9]+) runs in ([0-9]+) second")
    message(FATAL_ERROR "${name} printed no run count; log in ${WORK}/last_run.log")
endif()
message("${name}: ${CMAKE_MATCH_1} executions in ${CMAKE_MATCH_2} s, no failure")
