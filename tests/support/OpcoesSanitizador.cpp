// The sanitizers' defaults of the test programs in the sanitizer build, so
// that a test program run by hand checks the same as under CTest: leaks
// checked at exit against the Firebird client's suppressions, a stack for
// every report of undefined behaviour, and the first report ends the run.
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1"; }
const char* __lsan_default_options() { return "suppressions=" QUINTAREL_SUPRESSOES_LSAN; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}
