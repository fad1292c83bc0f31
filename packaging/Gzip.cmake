# cmake -DGZIP=... -DIN=file -DOUT=file.gz -P Gzip.cmake: compressed the way Debian wants
# manual pages and changelogs (best compression, no name or time stamp inside).
execute_process(COMMAND ${GZIP} -9 -n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
if(failed)
    file(REMOVE ${OUT})
    message(FATAL_ERROR "gzip ${IN} failed: ${failed}")
endif()
