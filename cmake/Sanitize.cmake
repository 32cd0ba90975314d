# -DQUINTAREL_SANITIZE=ON: everything built with AddressSanitizer (leaks
# included) and UndefinedBehaviorSanitizer; the first report of either ends
# the program with an error. Use a build folder of its own
# (QUINTAREL_SANITIZE=1 bash scripts/test.sh does): it takes about twice the
# time of a normal build and the tests run slower.
option(QUINTAREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# Allocations that the Firebird client makes once per process and never
# frees; every test program reads them as its leak checker's suppressions.
set(QUINTAREL_SUPRESSOES_LSAN ${CMAKE_SOURCE_DIR}/tests/support/lsan.supp)

if(QUINTAREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
