# Removes what `make install` put in place, by the list it left: every file
# it names, under $ENV{DESTDIR} as the install put it there, then the
# directories of the program's own (one named talvenmark-stats, and those
# inside it) that are left empty. Run as
#   cmake -DMANIFEST=<build>/install_manifest.txt -P uninstall.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${MANIFEST} does not exist; make install writes it")
endif()
file(STRINGS "${MANIFEST}" installed)
set(directories)
foreach(file IN LISTS installed)
  if(EXISTS "$ENV{DESTDIR}${file}" OR IS_SYMLINK "$ENV{DESTDIR}${file}")
    message(STATUS "Removing: $ENV{DESTDIR}${file}")
    file(REMOVE "$ENV{DESTDIR}${file}")
  endif()
  get_filename_component(directory "${file}" DIRECTORY)
  while(directory MATCHES "/talvenmark-stats(/|$)")
    list(APPEND directories "${directory}")
    get_filename_component(directory "${directory}" DIRECTORY)
  endwhile()
endforeach()
# A directory sorts before what lies in it, so the deepest go first.
list(REMOVE_DUPLICATES directories)
list(SORT directories ORDER DESCENDING)
foreach(directory IN LISTS directories)
  set(path "$ENV{DESTDIR}${directory}")
  file(GLOB entries LIST_DIRECTORIES true "${path}/*" "${path}/.*")
  if(IS_DIRECTORY "${path}" AND NOT entries)
    message(STATUS "Removing: ${path}/")
    file(REMOVE_RECURSE "${path}")
  endif()
endforeach()
