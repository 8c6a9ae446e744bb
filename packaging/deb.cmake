# The Debian package that scripts/package.sh makes: both programs in /usr/bin,
# the man pages gzipped, and a README of its own (packaging/README.installed.md,
# which speaks only of what the package holds), the examples, the changelog and
# the copyright file in /usr/share/doc/vexal. Included from the top CMakeLists.txt
# when VEXAL_PACKAGE is on; the install prefix is then /usr.

set(VEXAL_DEB_VERSION "1.0~beta")  # the programs' "1.0beta", sorted before a final 1.0
set(vexal_doc "${CMAKE_INSTALL_DATAROOTDIR}/doc/vexal")

# Debian wants man pages and changelogs compressed, reproducibly (no name or
# time in the gzip header).
set(vexal_gzipped)
foreach(source man/vexal.1 man/vexalcfg.1 packaging/changelog)
  get_filename_component(name "${source}" NAME)
  set(gz "${CMAKE_CURRENT_BINARY_DIR}/packaging/${name}.gz")
  add_custom_command(OUTPUT "${gz}"
    COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/${source}" > "${gz}"
    DEPENDS "${PROJECT_SOURCE_DIR}/${source}" VERBATIM)
  list(APPEND vexal_gzipped "${gz}")
endforeach()
add_custom_target(vexal_package_docs ALL DEPENDS ${vexal_gzipped})
list(GET vexal_gzipped 0 vexal_man_gz)
list(GET vexal_gzipped 1 vexalcfg_man_gz)
list(GET vexal_gzipped 2 vexal_changelog_gz)

install(FILES "${vexal_man_gz}" "${vexalcfg_man_gz}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES packaging/README.installed.md DESTINATION "${vexal_doc}" RENAME README.md)
install(FILES packaging/copyright DESTINATION "${vexal_doc}")
install(FILES "${vexal_changelog_gz}" DESTINATION "${vexal_doc}")
install(FILES
  examples/sample.cfg examples/users.dat
  examples/vexal.service examples/vexal.timer examples/vexal-mail@.service
  examples/vexal@.service examples/vexal@.timer
  examples/vexal.logrotate
  DESTINATION "${vexal_doc}/examples")
install(FILES examples/current/sample.cfg examples/current/users.dat
  DESTINATION "${vexal_doc}/examples/current")

set(CPACK_PACKAGE_NAME vexal)
set(CPACK_PACKAGE_VENDOR "the VEXAL maintainers")
set(CPACK_PACKAGE_CONTACT "VEXAL maintainers <maintainers@users.noreply.c-seed-8af4b52f.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "activity bulletins for a BBBS bulletin board")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "vexal reads the user file of a BBBS bulletin board and writes ANSI bulletins\n\
for its callers: the most active users (APEX), the least active (DREGS) and\n\
figures for the whole board (TALLY), and when configured the users most\n\
active in the last 7 and 30 days (WEEK, MONTH) from daily snapshots.\n\
vexalcfg creates and edits its binary configuration file.")
set(CPACK_DEBIAN_PACKAGE_VERSION "${VEXAL_DEB_VERSION}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
include(CPack)
