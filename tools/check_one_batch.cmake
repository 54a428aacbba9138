# Checks a target that compiles in batches as if all its batches were one:
# every batch file's sources are joined into one and compiled, syntax only,
# with the command the tree compiles the first batch with. So two files'
# private names meet whichever batches the files fall into once a file is
# added. Run by the target one_batch_check with
#   COMMANDS    the tree's compile_commands.json
#   TARGET_DIR  the target's folder below CMakeFiles
#   TARGET      its name, for the message
#   STAMP       the file touched when the check passes
file(READ "${COMMANDS}" _json)
string(JSON _count LENGTH "${_json}")
math(EXPR _last "${_count} - 1")
set(_command)
foreach(_i RANGE ${_last})
  string(JSON _file GET "${_json}" ${_i} file)
  if(_file STREQUAL "${TARGET_DIR}/Unity/unity_0_cxx.cxx")
    string(JSON _command GET "${_json}" ${_i} command)
    string(JSON _directory GET "${_json}" ${_i} directory)
    break()
  endif()
endforeach()
if(NOT _command)
  message(FATAL_ERROR "${TARGET}: no compile command for its first batch in ${COMMANDS}")
endif()

set(_includes)
set(_batch 0)
while(EXISTS "${TARGET_DIR}/Unity/unity_${_batch}_cxx.cxx")
  file(STRINGS "${TARGET_DIR}/Unity/unity_${_batch}_cxx.cxx" _lines REGEX "^#include ")
  list(APPEND _includes ${_lines})
  math(EXPR _batch "${_batch} + 1")
endwhile()
set(_source "${TARGET_DIR}/one_batch_cxx.cxx")
string(JOIN "\n" _text "/* every batch of ${TARGET} in one, made by check_one_batch.cmake */" ${_includes})
file(WRITE "${_source}" "${_text}\n")

# The batch's command without its object and dependency file.
separate_arguments(_args UNIX_COMMAND "${_command}")
set(_check)
set(_skip OFF)
foreach(_arg IN LISTS _args)
  if(_skip)
    set(_skip OFF)
  elseif(_arg MATCHES "^-(o|MT|MF|MQ)$")
    set(_skip ON)
  elseif(_arg STREQUAL "-MD" OR _arg STREQUAL "-MMD")
  elseif(_arg MATCHES "unity_0_cxx\\.cxx$")
    list(APPEND _check "${_source}")
  else()
    list(APPEND _check "${_arg}")
  endif()
endforeach()
execute_process(COMMAND ${_check} -fsyntax-only WORKING_DIRECTORY "${_directory}" RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${TARGET} does not compile as one batch (see above), so a later batch "
    "will fail once files move: most often two of its files define the same private name. Give "
    "the file's private names a namespace of its own (a test file's is qzt::<file stem>) or other names.")
endif()
file(TOUCH "${STAMP}")
