# Checks that the shards of a test program in the checking tree ran, together, each of its tests
# exactly once and no other (a shard setting that drops or repeats tests, or a report that holds a
# test the program does not list, fails here, by name).
# Run as: cmake -DPROGRAM=<test program> -DREPORTS=<folder> -DSHARDS=<n> -P CheckedShards.cmake
# after the n entries that ran the program with GTEST_SHARD_INDEX 0..n-1 and wrote their XML reports
# <folder>/<k>.xml (into a folder emptied before them: a report is of this run).

# The program's tests, "Suite.Name" each, as the program lists them (all shards).
set(ENV{GTEST_TOTAL_SHARDS})
set(ENV{GTEST_SHARD_INDEX})
set(ENV{GTEST_OUTPUT})
execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests ended with ${rc}")
endif()
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
set(listed "")
foreach(line ${listing})
  if(line MATCHES "^  ([^ ]+)")
    list(APPEND listed "${suite}${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ ]+\\.)")
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()

# The tests each shard ran, by the <testcase> elements of its report.
set(ran "")
math(EXPR last "${SHARDS} - 1")
foreach(k RANGE ${last})
  set(report "${REPORTS}/${k}.xml")
  if(NOT EXISTS "${report}")
    message(FATAL_ERROR "shard ${k} of ${SHARDS} left no report ${report}: it did not run")
  endif()
  file(READ "${report}" xml)
  string(REGEX MATCHALL "<testcase name=\"[^\"]+\"[^>]* classname=\"[^\"]+\"" cases "${xml}")
  foreach(c ${cases})
    string(REGEX REPLACE "<testcase name=\"([^\"]+)\".* classname=\"([^\"]+)\"" "\\2.\\1" name "${c}")
    list(APPEND ran "${name}")
  endforeach()
endforeach()

# "<count> <what>" of the names after what, with the first eight of them when there are any.
function(counted var what)
  list(LENGTH ARGN n)
  set(text "${n} ${what}")
  if(n GREATER 0)
    list(SUBLIST ARGN 0 8 some)
    list(JOIN some ", " some)
    string(APPEND text ": ${some}")
  endif()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

list(LENGTH listed nListed)
list(LENGTH ran nRan)
set(missing ${listed})
if(ran)
  list(REMOVE_ITEM missing ${ran})
endif()
set(once ${ran})
list(REMOVE_DUPLICATES once)
list(LENGTH once nOnce)
if(missing OR NOT nRan EQUAL nListed OR NOT nOnce EQUAL nRan)
  # The tests the reports hold that the program does not list (a report of another program or
  # build).
  set(unlisted ${once})
  if(listed)
    list(REMOVE_ITEM unlisted ${listed})
  endif()
  counted(notRun "not run" ${missing})
  counted(notListed "not listed" ${unlisted})
  message(FATAL_ERROR "the ${SHARDS} shards ran ${nRan} tests (${nOnce} different) of the "
                      "${nListed} the program has; ${notRun}; ${notListed}")
endif()
message(STATUS "the ${SHARDS} shards ran each of the ${nListed} tests once")
