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

// Library test helpers register seam installers here (from a static object in
// their own test-support file); the test main calls them after the application
// object exists and before the first test.
void AddSeamInstaller(std::function<void()> installer);
void RunSeamInstallers();

}  // namespace zeruzi::test
