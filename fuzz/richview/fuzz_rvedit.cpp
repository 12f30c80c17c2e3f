// fuzz_rvedit.cpp
//
// Editing operations chosen by the input on a document loaded from it (see
// rv_fuzz_drivers.h for what must hold).
#include "rv_fuzz_drivers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!zeruzi::rv::fuzz::RunEditScript(data, size)) std::abort();
  return 0;
}
