# Installation and the Debian package: the program, its manual page, the
# sample help files and the licence. `cmake --install build --prefix DIR`
# installs them; `cpack -G DEB` in the build directory makes the package.
include(GNUInstallDirs)

install(TARGETS tozhelp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/tozhelp.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The help files are copied byte for byte: CR LF line ends and code page 437.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/help/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tozhelp/help
        FILES_MATCHING PATTERN "*.doc")
# Debian keeps the licence of a package as /usr/share/doc/<package>/copyright.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tozhelp
        RENAME copyright)

set(TOZ_PACKAGE_MAINTAINER "The tozhelp developers <tozhelp@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tozhelp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The tozhelp developers")
set(CPACK_PACKAGE_CONTACT ${TOZ_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "text-mode help viewer for the documentation of the TOZ interpreter")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOZ_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack puts the summary first and indents each line below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tozhelp shows a menu of ten help topics in a terminal and answers one-key
prompts. It finds the help files in the current directory, the directory
named by TOZCONFIG and the PATH directories, and shows them page by page
in code page 437, the way the DOS help utility of the interpreter does.
Sample help files are installed in /usr/share/tozhelp/help.")
# The run-time libraries (libc, libstdc++, libtinfo) come from dpkg-shlibdeps
# when it is there (package dpkg-dev); otherwise they are named here.
find_program(TOZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOZ_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libtinfo6")
endif()

include(CPack)
