// stored_control_test.cpp
//
// Stored pages made before the bookmark button changed class: a control
// stored as TElGraphicButton loads as the bookmark button (a TRzToolButton)
// with the caption and hint read from its stored text, so the WinHelp and
// HTML writers turn it into a bookmark like any other.
#include "platform/richview/rvcontrol.h"

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace rv;

TStoredProperties Stored(const QString& hint, const QString& caption) {
  TStoredProperties bag;
  if (!hint.isNull()) bag.push_back({QStringLiteral("Hint"), TStoredValue::FromString(hint)});
  bag.push_back({QStringLiteral("Caption"), TStoredValue::FromString(caption)});
  bag.push_back({QStringLiteral("Width"), TStoredValue::FromInt(60)});
  return bag;
}

TEST(StoredControls, OldGraphicButtonBecomesTheBookmarkButton) {
  RegisterGenericControlClasses();
  struct Case {
    const char* name;
    QString hint, caption, expectedHint, expectedCaption;
  } cases[] = {
      {"hint and caption", QStringLiteral("Intro2"), QStringLiteral("Start"), QStringLiteral("Intro2"),
       QStringLiteral("Start")},
      {"empty hint takes the caption", QString(""), QStringLiteral("Start"), QStringLiteral("Start"),
       QStringLiteral("Start")},
      {"no hint at all", QString(), QStringLiteral("Go"), QStringLiteral("Go"), QStringLiteral("Go")},
      {"hyphen ends the run", QStringLiteral("abc-def"), QStringLiteral("x"), QStringLiteral("abc"),
       QStringLiteral("x")},
      {"leading blanks skipped", QStringLiteral("  #Topic_1 more"), QStringLiteral("  B"), QStringLiteral("Topic_1"),
       QStringLiteral("B")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TRVControl> control = CreateStoredControl(QStringLiteral("TElGraphicButton"), Stored(c.hint, c.caption));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->ClassName(), QStringLiteral("TRzToolButton"));
    auto* button = dynamic_cast<TRVGenericControl*>(control.get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Hint, c.expectedHint);
    EXPECT_EQ(button->Caption, c.expectedCaption);
    EXPECT_EQ(button->ImageIndex, 143);
    EXPECT_EQ(button->Width, 25);
    EXPECT_EQ(button->Height, 25);
    EXPECT_FALSE(button->Flat);
    EXPECT_FALSE(button->Transparent);
    EXPECT_TRUE(button->ShowHint);
  }
}

TEST(StoredControls, OtherClassesLoadAsStored) {
  RegisterGenericControlClasses();
  std::unique_ptr<TRVControl> label = CreateStoredControl(QStringLiteral("TLabel"), Stored(QStringLiteral("h-1"), QStringLiteral("a b")));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->ClassName(), QStringLiteral("TLabel"));
  EXPECT_EQ(label->Hint, QStringLiteral("h-1"));
  EXPECT_EQ(label->Width, 60);
}

}  // namespace
}  // namespace zeruzi
