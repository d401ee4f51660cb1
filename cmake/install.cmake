# Installation and the Debian package: the program, its manual page, the
# sample help files, the change log and the licence. `cmake --install build
# --prefix DIR` installs them; `cpack -G DEB` in the build directory makes
# the package. The program finds its help files from its own place
# (../share/tozhelp/help beside its bin/), so any prefix, a DESTDIR staged
# tree and a moved tree work. The package holds the files under the prefix
# the build was configured with, so it is made from a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr.
include(GNUInstallDirs)

# Directories as Debian wants them, whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual page and the change log are installed compressed, as Debian
# does: gzip -9n keeps no name and no time stamp, so the bytes are the same
# on every build.
set(TOZ_COMPRESSED_DIR ${CMAKE_BINARY_DIR}/compressed)
set(TOZ_COMPRESSED_FILES)
foreach(source docs/tozhelp.1 docs/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${TOZ_COMPRESSED_DIR}/${name}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOZ_COMPRESSED_DIR}
    COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${PROJECT_SOURCE_DIR}/${source} ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND TOZ_COMPRESSED_FILES ${output})
endforeach()
add_custom_target(toz_compressed_docs DEPENDS ${TOZ_COMPRESSED_FILES})
# Whoever builds the program can install it.
add_dependencies(tozhelp toz_compressed_docs)

install(TARGETS tozhelp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TOZ_COMPRESSED_DIR}/tozhelp.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The help files are copied byte for byte: CR LF line ends and code page 437.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/help/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tozhelp/help
        FILES_MATCHING PATTERN "*.doc")
# Debian keeps the licence of a package as /usr/share/doc/<package>/copyright
# and the change log of a native package as changelog.gz beside it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tozhelp)
install(FILES ${TOZ_COMPRESSED_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tozhelp)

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
# The package holds the files under the configured prefix, its fallback too.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOZ_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack puts the summary first and indents each line below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tozhelp shows a menu of ten help topics in a terminal and answers one-key
prompts. It finds the help files in the current directory, the directory
named by TOZCONFIG, the PATH directories and last its own sample help
files, installed in ${CMAKE_INSTALL_FULL_DATADIR}/tozhelp/help, and shows
them page by page in code page 437, the way the DOS help utility of the
interpreter does.")
# The run-time libraries (libc, libstdc++, libtinfo) come from dpkg-shlibdeps
# when it is there (package dpkg-dev); otherwise they are named here.
find_program(TOZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOZ_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libtinfo6")
endif()

include(CPack)
