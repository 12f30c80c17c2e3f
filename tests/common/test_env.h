// test_env.h
//
// What every test binary shares: the private home folder the run uses and the
// hooks that install the test seams before the first test.
#pragma once

#include <QString>

#include <functional>

namespace zeruzi::test {

// The temporary HOME of this test binary; removed when the binary ends.
QString TestHome();

// Seam installers the test main runs after the application object exists and
// before the first test. Register them from code that is sure to run (a test
// environment's SetUp or main itself): a static registration object in a static
// library is dropped by the linker when nothing else references its file.
void AddSeamInstaller(std::function<void()> installer);
void RunSeamInstallers();

}  // namespace zeruzi::test
