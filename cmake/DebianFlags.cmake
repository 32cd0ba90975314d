# Debian's build flags (dpkg-buildflags, every hardening feature asked for):
# stack protector, fortified libc calls, format checks, full RELRO and
# immediate binding, for every target as Debian builds its own packages.
# The optimisation and debug options stay those of the build type, and the
# file-prefix mapping is left out: __FILE__ keeps naming the real source. A
# sanitizer build takes none of them (fortified calls hide what the
# sanitizers look for); -DQUINTAREL_DEBIAN_FLAGS=OFF leaves them out too.
option(QUINTAREL_DEBIAN_FLAGS "Build with Debian's hardening flags (dpkg-buildflags)" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(QUINTAREL_DEBIAN_FLAGS AND DPKG_BUILDFLAGS AND NOT QUINTAREL_SANITIZE)
  function(quintarel_debian_flags VAR OUT)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${VAR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-O|^-g$|prefix-map=")
    # Fortification needs optimised code.
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
      list(FILTER flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
    endif()
    set(${OUT} ${flags} PARENT_SCOPE)
  endfunction()
  quintarel_debian_flags(CPPFLAGS cppflags)
  quintarel_debian_flags(CXXFLAGS cxxflags)
  quintarel_debian_flags(LDFLAGS ldflags)
  add_compile_options(${cppflags} ${cxxflags})
  add_link_options(${ldflags})
endif()
