# Installs the build in BUILD_DIR under a fresh PREFIX and checks what lands there: the
# program, its help document where an installed copy looks for it, the menu entry and icon,
# the manual page and the copyright notice.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/vaultrix share/vaultrix/vrix.html share/applications/vaultrix.desktop
             share/icons/hicolor/32x32/apps/vaultrix.png share/man/man1/vaultrix.1.gz
             share/doc/vaultrix/copyright)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(EXISTS ${PREFIX}/bin/vrix.html OR EXISTS ${PREFIX}/bin/data)
  message(FATAL_ERROR "the installed program folder holds more than the program")
endif()
file(READ ${PREFIX}/share/applications/vaultrix.desktop entry)
foreach(line "Exec=vaultrix" "Icon=vaultrix" "Type=Application")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the menu entry lacks ${line}")
  endif()
endforeach()
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/vaultrix.desktop
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate refuses the menu entry")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
