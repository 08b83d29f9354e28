# Run by `cmake --install`: writes the desktop entry with the path of the
# installed executable under the prefix given at install time (--prefix), and
# installs it. Set before it runs: ORVA_DESKTOP_TEMPLATE, ORVA_DESKTOP_STAGED,
# ORVA_INSTALL_BINDIR, ORVA_INSTALL_DATADIR.
if(IS_ABSOLUTE "${ORVA_INSTALL_BINDIR}")
    set(ORVA_EXEC "${ORVA_INSTALL_BINDIR}/orva")
else()
    set(ORVA_EXEC "${CMAKE_INSTALL_PREFIX}/${ORVA_INSTALL_BINDIR}/orva")
endif()
configure_file("${ORVA_DESKTOP_TEMPLATE}" "${ORVA_DESKTOP_STAGED}" @ONLY)
if(IS_ABSOLUTE "${ORVA_INSTALL_DATADIR}")
    set(applications "${ORVA_INSTALL_DATADIR}/applications")
else()
    set(applications "${CMAKE_INSTALL_PREFIX}/${ORVA_INSTALL_DATADIR}/applications")
endif()
file(INSTALL "${ORVA_DESKTOP_STAGED}" DESTINATION "${applications}")
