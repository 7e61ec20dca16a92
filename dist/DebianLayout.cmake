# Run by CPack on the Debian package's staging tree, after the install and before the package is
# made (CPACK_PRE_BUILD_SCRIPTS): Debian's layout for a game, whatever prefix the build tree was
# configured for.
# - The programs go to /usr/games, as Debian's policy asks of a games package: the game, and oiltool
#   for whoever makes pictures for it.
# - Every program is stripped as Debian strips them: no symbols, no .comment or .note sections.
# - The desktop entry starts the game by that path, whatever PATH the desktop session has.
# - Lintian is told which of its notes do not apply, and why (dist/debian/lintian-overrides).
# In: CPACK_TEMPORARY_DIRECTORY (CPack's), CPACK_KARTOVA_STRIP (the strip program),
# CPACK_KARTOVA_LINTIAN_OVERRIDES (the overrides file).

file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(binaries ${staged})
list(FILTER binaries INCLUDE REGEX "/usr/bin/[^/]+$")
if(NOT binaries)
  message(FATAL_ERROR "no programs in the staging tree ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(binary ${binaries})
  execute_process(COMMAND "${CPACK_KARTOVA_STRIP}" --remove-section=.comment --remove-section=.note "${binary}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not strip ${binary}")
  endif()
  get_filename_component(name "${binary}" NAME)
  get_filename_component(bindir "${binary}" DIRECTORY)
  get_filename_component(usr "${bindir}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${binary}" "${usr}/games/${name}")
  # The folder left empty goes too.
  file(GLOB left "${bindir}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${bindir}")
  endif()
endforeach()

set(entries ${staged})
list(FILTER entries INCLUDE REGEX "/usr/share/applications/[^/]+\\.desktop$")
foreach(entry ${entries})
  file(READ "${entry}" text)
  string(REGEX REPLACE "\nExec=kartova" "\nExec=/usr/games/kartova" text "${text}")
  file(WRITE "${entry}" "${text}")
endforeach()

file(MAKE_DIRECTORY "${usr}/share/lintian/overrides")
file(COPY_FILE "${CPACK_KARTOVA_LINTIAN_OVERRIDES}" "${usr}/share/lintian/overrides/kartova")
