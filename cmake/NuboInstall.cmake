# cmake --install: the program, its data where it looks for them (share/nubovant beside bin/), its
# desktop entry and icon, the project files' type (so a file manager opens them with it) and the
# device rule that lets the user at the seat open USB cutters. CMAKE_INSTALL_PREFIX and DESTDIR
# choose where, as usual.

# udev reads its rules from /usr/lib/udev/rules.d (the distribution's) and /etc/udev/rules.d (the
# machine's), never from below /usr/local: a program installed elsewhere puts its rule in /etc.
set(NUBO_UDEV_RULES_DIR "" CACHE STRING
    "Folder of the cutters' udev rule (empty: by the install prefix, at install time)")

install(TARGETS nubovant RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/data/ DESTINATION share/nubovant PATTERN .gitkeep EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nubovant.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nubovant.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nubovant-mime.xml DESTINATION share/mime/packages
        RENAME nubovant.xml)
install(CODE "set(NUBO_UDEV_RULE \"${PROJECT_SOURCE_DIR}/resources/data/Drivers/70-nubovant-cutters.rules\")
  set(NUBO_UDEV_RULES_DIR \"${NUBO_UDEV_RULES_DIR}\")")
install(CODE [[
  if(NUBO_UDEV_RULES_DIR STREQUAL "")
    if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
      set(NUBO_UDEV_RULES_DIR "/usr/lib/udev/rules.d")
    else()
      set(NUBO_UDEV_RULES_DIR "/etc/udev/rules.d")
    endif()
  elseif(NOT IS_ABSOLUTE "${NUBO_UDEV_RULES_DIR}")
    set(NUBO_UDEV_RULES_DIR "${CMAKE_INSTALL_PREFIX}/${NUBO_UDEV_RULES_DIR}")
  endif()
  # file(INSTALL) puts DESTDIR in front of the folder itself.
  file(INSTALL DESTINATION "${NUBO_UDEV_RULES_DIR}" TYPE FILE FILES "${NUBO_UDEV_RULE}")
  # The installed driver page names the one place this install put the rule.
  set(page "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/nubovant/Drivers/install.html")
  if(EXISTS "${page}")
    file(READ "${page}" text)
    string(REGEX REPLACE "<!--rule-->.*<!--/rule-->"
           "<code>${NUBO_UDEV_RULES_DIR}/70-nubovant-cutters.rules</code>" text "${text}")
    file(WRITE "${page}" "${text}")
  endif()
]])

# Installed straight onto this system (no DESTDIR, where packagers' triggers do it), the desktop's
# caches learn of the new type and entry at once.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    find_program(NUBO_UPDATE_MIME update-mime-database)
    find_program(NUBO_UPDATE_DESKTOP update-desktop-database)
    if(NUBO_UPDATE_MIME)
      execute_process(COMMAND ${NUBO_UPDATE_MIME} "${CMAKE_INSTALL_PREFIX}/share/mime")
    endif()
    if(NUBO_UPDATE_DESKTOP)
      execute_process(COMMAND ${NUBO_UPDATE_DESKTOP} -q "${CMAKE_INSTALL_PREFIX}/share/applications")
    endif()
  endif()
]])
