// seam_test.cpp
#include "common/seam_test.h"

namespace zeruzi::test {

// Each unscripted dialog becomes a test failure that quotes its text; the fixture installs its own
// responder first and leaves a fresh strict one behind.
std::shared_ptr<ScriptedResponder> StrictDefault() {
  auto responder = std::make_shared<ScriptedResponder>();
  responder->SetUnexpectedHandler([](const ScriptedResponder::Record& record) {
    ADD_FAILURE() << "unexpected dialog:\n" << Dump({record});
  });
  return responder;
}

void SeamTest::SetUp() { InstallDialogResponder(dialogs); }

void SeamTest::TearDown() {
  EXPECT_TRUE(dialogs->AllConsumed()) << "scripted answers left unused; shown:\n" << Dump(dialogs->Shown());
  // Replaces this test's responder, so a later dialog cannot reach its script.
  InstallDialogResponder(StrictDefault());
}

}  // namespace zeruzi::test
