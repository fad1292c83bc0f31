# Installs the systemd unit with the server's path under the prefix the install is for, which
# is known only now (cmake --install --prefix, CPack's /usr).
set(DINOGUARD_BINDIR ${CMAKE_INSTALL_PREFIX}/${DINOGUARD_BINDIR_RELATIVE})
configure_file(${DINOGUARD_UNIT_TEMPLATE} ${DINOGUARD_UNIT_STAGED} @ONLY)
file(INSTALL ${DINOGUARD_UNIT_STAGED} DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
