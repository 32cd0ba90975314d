# Lays out a private Firebird root folder beside the executables: copies (not
# links) of the system's plugins, intl, plugins.conf and firebird.msg, and a
# firebird.conf in SuperClassic mode so that several processes can open one
# embedded database at once.
set(FB_SYSTEM_ROOT "/usr/lib/x86_64-linux-gnu/firebird/3.0" CACHE PATH "Firebird root of the system")
set(FB_PRIVATE_ROOT "${CMAKE_BINARY_DIR}/bin/firebird")
if(NOT EXISTS "${FB_PRIVATE_ROOT}/plugins.conf")
  file(MAKE_DIRECTORY "${FB_PRIVATE_ROOT}")
  execute_process(
    COMMAND cp -rL plugins intl plugins.conf firebird.msg "${FB_PRIVATE_ROOT}/"
    WORKING_DIRECTORY "${FB_SYSTEM_ROOT}"
    RESULT_VARIABLE fb_copy_result)
  if(NOT fb_copy_result EQUAL 0)
    message(FATAL_ERROR "Could not copy the Firebird root from ${FB_SYSTEM_ROOT}")
  endif()
endif()
# Pages of the database cache each embedded attachment keeps (the engine's
# default of 256 makes a year's export or import rewrite the same pages over
# and over).
set(FB_DB_CACHE_PAGES 8192 CACHE STRING "DefaultDbCachePages of the private Firebird root")
file(WRITE "${FB_PRIVATE_ROOT}/firebird.conf"
  "# Private Firebird root of Quintarel\nServerMode = SuperClassic\nDefaultDbCachePages = ${FB_DB_CACHE_PAGES}\n")
