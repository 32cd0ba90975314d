# Lays out a private Firebird root folder beside the executables. The engine
# and its plugins are the system's: with FIREBIRD pointing here, Debian's
# Firebird still loads them from its own folders and reads only its
# configuration from this root, so this folder holds our firebird.conf
# (SuperClassic, so that several processes can open one embedded database at
# once) and a link to the system's character-set module, which the system's
# fbintl.conf names as $(root)/intl/fbintl. The programs load that module
# through its real path before the engine starts (see FbPreparaAmbiente).
set(FB_SYSTEM_ROOT "/usr/lib/x86_64-linux-gnu/firebird/3.0" CACHE PATH "Firebird root of the system")
set(FB_PRIVATE_ROOT "${CMAKE_BINARY_DIR}/bin/firebird")
set(FB_INTL_MODULE "${FB_SYSTEM_ROOT}/intl/libfbintl.so")
if(NOT EXISTS "${FB_INTL_MODULE}")
  message(FATAL_ERROR "Firebird's character-set module is missing: ${FB_INTL_MODULE}")
endif()
# Copies of the engine laid out by earlier builds of this folder.
foreach(copia plugins plugins.conf firebird.msg)
  if(EXISTS "${FB_PRIVATE_ROOT}/${copia}" OR IS_SYMLINK "${FB_PRIVATE_ROOT}/${copia}")
    file(REMOVE_RECURSE "${FB_PRIVATE_ROOT}/${copia}")
  endif()
endforeach()
file(REMOVE "${FB_PRIVATE_ROOT}/intl/fbintl.conf" "${FB_PRIVATE_ROOT}/intl/libfbintl.so")
file(MAKE_DIRECTORY "${FB_PRIVATE_ROOT}/intl")
file(CREATE_LINK "${FB_INTL_MODULE}" "${FB_PRIVATE_ROOT}/intl/libfbintl.so" SYMBOLIC)
# Pages of the database cache each embedded attachment keeps (the engine's
# default of 256 makes a year's export or import rewrite the same pages over
# and over).
set(FB_DB_CACHE_PAGES 8192 CACHE STRING "DefaultDbCachePages of the private Firebird root")
file(WRITE "${FB_PRIVATE_ROOT}/firebird.conf"
  "# Private Firebird root of Quintarel\nServerMode = SuperClassic\nDefaultDbCachePages = ${FB_DB_CACHE_PAGES}\n")
