// topic_switches_test.cpp
//
// The end-of-program clean-up of the writers' switches.
#include "compile/topic_switches.h"

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// Gives three string globals and two others non-default values, runs FinalizeTopicSwitches and
// checks that just the strings were emptied. The flag and the count outlive the call by design, so
// the test resets them by hand for later tests in the same process.
TEST(TopicSwitches, FinalizeEmptiesTheThreeStringsOnly) {
  S_IMPORT_BACK_IMAGE = QStringLiteral("back.gif");
  S_CUSTOM_LISTS_INI = QStringLiteral("Misc/CustomLists.ini");
  S_HTML_CODE_PAGE = QStringLiteral("1251 ANSI - Cyrillic");
  BO_HTML_RTL = true;
  I_DOC_PAGE_COUNT = 7;
  FinalizeTopicSwitches();
  EXPECT_TRUE(S_IMPORT_BACK_IMAGE.isEmpty());
  EXPECT_TRUE(S_CUSTOM_LISTS_INI.isEmpty());
  EXPECT_TRUE(S_HTML_CODE_PAGE.isEmpty());
  EXPECT_TRUE(BO_HTML_RTL);
  EXPECT_EQ(I_DOC_PAGE_COUNT, 7);
  BO_HTML_RTL = false;
  I_DOC_PAGE_COUNT = 0;
}

}  // namespace
}  // namespace zeruzi
