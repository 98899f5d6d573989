# Run by CPack on the staged package: Debian keeps games in /usr/games, so the programs move there
# from the install's program folder. Their data folder, ../share/games/glasswander as seen from
# the program, is the same from either.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(IS_ABSOLUTE "${CPACK_PROGRAM_FOLDER}")
    set(from "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PROGRAM_FOLDER}")
else()
    set(from "${staged}/${CPACK_PROGRAM_FOLDER}")
endif()
if(NOT from STREQUAL "${staged}/games")
    file(MAKE_DIRECTORY "${staged}/games")
    foreach(program glasswander glasswander-intro)
        file(RENAME "${from}/${program}" "${staged}/games/${program}")
    endforeach()
    file(GLOB left "${from}/*")
    if(NOT left)
        file(REMOVE_RECURSE "${from}")
    endif()
endif()
