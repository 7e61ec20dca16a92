# Runs at install time (see server/CMakeLists.txt): writes the systemd unit and the defaults file of
# the score server where this install puts them, for the prefix given now (cmake --install --prefix),
# not only the one the build was configured for. DESTDIR is honoured, and both files are recorded in
# the install manifest.
# In: KARTOVA_UNIT_TEMPLATE, KARTOVA_DEFAULTS_SOURCE, KARTOVA_BINDIR, KARTOVA_SYSCONFDIR (as
# GNUInstallDirs has them: relative to the prefix, or absolute).

set(prefix "${CMAKE_INSTALL_PREFIX}")
# Settings live beside the prefix as GNUInstallDirs places them: /usr (and /) keep theirs in /etc,
# /opt/NAME in /etc/opt/NAME, any other prefix in PREFIX/etc.
if(IS_ABSOLUTE "${KARTOVA_SYSCONFDIR}")
  set(sysconfdir "${KARTOVA_SYSCONFDIR}")
elseif(prefix STREQUAL "/usr" OR prefix STREQUAL "/")
  set(sysconfdir "/${KARTOVA_SYSCONFDIR}")
elseif(prefix MATCHES "^/opt/([^/]+)$")
  set(sysconfdir "/${KARTOVA_SYSCONFDIR}/opt/${CMAKE_MATCH_1}")
else()
  set(sysconfdir "${prefix}/${KARTOVA_SYSCONFDIR}")
endif()
if(IS_ABSOLUTE "${KARTOVA_BINDIR}")
  set(bindir "${KARTOVA_BINDIR}")
else()
  set(bindir "${prefix}/${KARTOVA_BINDIR}")
endif()

set(KARTOVA_SCORES_BINARY "${bindir}/kartova-scores")
set(KARTOVA_SCORES_DEFAULTS "${sysconfdir}/default/kartova-scores")

# The unit is made in a scratch folder of its own: the build tree may belong to someone else than
# whoever installs (sudo cmake --install).
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(scratch_root "$ENV{TMPDIR}")
else()
  set(scratch_root "/tmp")
endif()
string(RANDOM LENGTH 12 token)
set(scratch "${scratch_root}/kartova-unit-${token}")
configure_file("${KARTOVA_UNIT_TEMPLATE}" "${scratch}/kartova-scores.service" @ONLY)
file(INSTALL "${scratch}/kartova-scores.service" DESTINATION "${prefix}/lib/systemd/system"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE_RECURSE "${scratch}")

# The defaults file holds the operator's key: one that is there already is kept.
if(EXISTS "$ENV{DESTDIR}${KARTOVA_SCORES_DEFAULTS}")
  message(STATUS "Keeping: $ENV{DESTDIR}${KARTOVA_SCORES_DEFAULTS}")
else()
  file(INSTALL "${KARTOVA_DEFAULTS_SOURCE}" DESTINATION "${sysconfdir}/default" RENAME kartova-scores
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
