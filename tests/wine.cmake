# Included by the scripts that run the Windows programs under wine, each time
# ctest runs them: a wine installed after the build is found at the next run.
# Sets `wine` to its loader (Debian's wine package, or the 64-bit loader of
# wine64 alone in /usr/lib/wine), or prints the line that makes ctest count
# the test as skipped and leaves `wine` false. WINE_PREFIX is the wine prefix
# to use, made at its first run. The including script sets the policies of
# CMake 3.25, under which a loader that may not be executed is no loader.
find_program(wine NAMES wine wine64 PATHS /usr/lib/wine NO_CACHE)
if(wine)
  set(ENV{WINEPREFIX} "${WINE_PREFIX}")
  set(ENV{WINEDEBUG} -all)
  # Console programs only: no display, no offer to install .NET or the HTML
  # engine into a new prefix, which would wait for an answer, and no menu
  # entries in the home directory.
  unset(ENV{DISPLAY})
  unset(ENV{WAYLAND_DISPLAY})
  set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=;winemenubuilder.exe=d")
else()
  message(STATUS "Skipped: wine is not installed")
endif()
