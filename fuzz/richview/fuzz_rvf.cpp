// fuzz_rvf.cpp
//
// Arbitrary bytes to the RVF reader, as a load and as an insertion (see
// rv_fuzz_drivers.h for what must hold).
#include "rv_fuzz_drivers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!zeruzi::rv::fuzz::RunLoadCheck(data, size)) std::abort();
  return 0;
}
