# What `make install` puts where, and the two packages made of the same:
# `make package`, a Debian package for the small Linux machines many boards
# run on, and `make package-windows`, a zip for a Windows board. The target
# installed_files builds all that is installed, and nothing more.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME talvenmark-stats)
set(CPACK_PACKAGE_CONTACT "Talvenmark maintainers <maintainers@talvenmark.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics bulletins from a BBS user base")
set(CPACK_STRIP_FILES ON)
set(packaging_dir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(made_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)

if(WIN32)
  # One folder to unpack anywhere: the program, the example quendril.key with
  # Windows paths, the README, the licence and the manual as text, with the CR
  # LF line ends that every Windows editor shows as lines.
  find_program(TALVENMARK_GROFF groff REQUIRED)
  set(windows_texts)
  # Adds made_dir/<name> to windows_texts: the file <input>, or with groff the
  # manual page <input> as text.
  function(windows_text input name)
    add_custom_command(OUTPUT ${made_dir}/${name}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${made_dir}/${name} ${ARGN}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows_text.cmake
      DEPENDS ${input} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows_text.cmake VERBATIM)
    set(windows_texts ${windows_texts} ${made_dir}/${name} PARENT_SCOPE)
  endfunction()
  windows_text(${CMAKE_CURRENT_SOURCE_DIR}/README.md README.txt)
  windows_text(${CMAKE_CURRENT_SOURCE_DIR}/LICENSE LICENSE.txt)
  windows_text(${CMAKE_CURRENT_SOURCE_DIR}/docs/talvenmark-stats.1 talvenmark-stats.txt -DGROFF=${TALVENMARK_GROFF})
  # The program is linked with the toolchain's runtime, whose licences ask
  # that their notices go with it.
  set(runtime_copyright /usr/share/doc/mingw-w64-x86-64-dev/copyright)
  if(EXISTS ${runtime_copyright})
    windows_text(${runtime_copyright} runtime-copyright.txt)
  endif()
  add_custom_target(windows_texts ALL DEPENDS ${windows_texts})

  install(TARGETS talvenmark-stats RUNTIME DESTINATION . COMPONENT program)
  install(FILES ${windows_texts} ${packaging_dir}/windows/quendril.key DESTINATION . COMPONENT program)
  add_custom_target(installed_files)
  add_dependencies(installed_files talvenmark-stats windows_texts)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME talvenmark-stats-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # Debian compresses manuals and long documents with gzip -9n: no name and
  # no time stamp, so the same text makes the same bytes.
  set(compressed ${made_dir}/talvenmark-stats.1.gz ${made_dir}/changelog.gz ${made_dir}/README.md.gz)
  foreach(pair docs/talvenmark-stats.1:talvenmark-stats.1.gz packaging/changelog:changelog.gz README.md:README.md.gz)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 source)
    list(GET pair 1 target)
    add_custom_command(OUTPUT ${made_dir}/${target}
      COMMAND sh -c "gzip -9n <\"$1\" >\"$2\"" gzip ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${made_dir}/${target}
      DEPENDS ${source} VERBATIM)
  endforeach()
  add_custom_target(compressed_documents ALL DEPENDS ${compressed})

  install(TARGETS talvenmark-stats RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  install(FILES ${made_dir}/talvenmark-stats.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
  install(FILES ${packaging_dir}/copyright ${made_dir}/changelog.gz ${made_dir}/README.md.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
  install(FILES ${packaging_dir}/quendril.key DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT program)
  add_custom_target(installed_files)
  add_dependencies(installed_files talvenmark-stats compressed_documents)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_DESCRIPTION "A batch tool for BBS sysops: it reads the host's user base USER.DAT
and writes an ANSI and a plain bulletin in code page 437 with today's
birthdays, a modem speed chart, eight top-ten lists and a gender chart.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# The packages install the one component by its name, so that their install
# lists it in install_manifest_program.txt and leaves install_manifest.txt,
# make install's, as it was.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};program;/")
include(CPack)
