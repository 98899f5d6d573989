# Loaded by CPack before it packs: every time stamp in the package is the time of the commit it is
# made from, so that two builds of one commit give the same bytes. A SOURCE_DATE_EPOCH that the
# packager's environment sets wins; outside a git checkout the time stays CPack's own.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_SOURCE_FOLDER}" log -1 --format=%ct
        OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND commit_time)
        set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
    endif()
endif()
