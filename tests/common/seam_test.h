// seam_test.h
//
// The test side of the modal seam: a strict scripted responder that turns every
// unscripted dialog into a failure of the running test (with what the dialog
// said), and a fixture that gives each test its own responder and checks at
// the end that every scripted answer was used.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/scripted_responder.h"

namespace zeruzi::test {

// A fresh responder in strict mode: an unexpected request fails the test that
// made it and is answered safely, so the test finishes.
std::shared_ptr<ScriptedResponder> StrictDefault();

class SeamTest : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedResponder> dialogs = StrictDefault();
  void SetUp() override;
  void TearDown() override;
};

}  // namespace zeruzi::test
