// The checking build's default for the stand-ins of outside programs: no leak check at their end.
// Plotsmith and the tests start them hundreds of times, and a leak check costs about as much as
// the rest of such a short run; what they stand in for is not ours to check. The address and
// undefined-behaviour checks stay, and ASAN_OPTIONS still overrides this default.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
