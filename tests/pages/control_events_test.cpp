// control_events_test.cpp
//
// The registry that gives controls read from a stored page their handlers:
// each kind gets only its own handlers, in registration order; a plain
// function assigned (the older way, chaining the previous value) still runs.
#include <gtest/gtest.h>

#include "pages/control_events.h"
#include "pages/page_controls.h"
#include "pages/tq_hot_image.h"

using namespace zeruzi;

// Four handlers go into one registry, and each appends to the shared calls list, so comparing the
// list shows both which handlers ran and in what order. The every-control handler sits between the
// two picture handlers on purpose: the image must give picture, every, picture again, which would
// fail if handlers were grouped by kind.
TEST(ControlEvents, EachKindGetsItsOwnHandlersInOrder) {
  TControlEvents events;
  EXPECT_FALSE(events);
  QStringList calls;
  events.For<TtqHotImage>([&](TtqHotImage& image) { calls << QStringLiteral("picture ") + image.ImageName; });
  events.ForClass(QStringLiteral("TCondition"), [&](rv::TRVControl&) { calls << QStringLiteral("condition"); });
  events.ForEveryControl([&](rv::TRVControl& c) { calls << QStringLiteral("every ") + c.ClassName(); });
  events.For<TtqHotImage>([&](TtqHotImage&) { calls << QStringLiteral("picture again"); });
  EXPECT_TRUE(events);

  TtqHotImage image;
  image.ImageName = QStringLiteral("a.png");
  TCondition condition;
  // This kind has no handler of its own, so only the every-control handler may answer.
  TExpandablePara other;
  struct Case {
    rv::TRVControl* control;
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {&image, {QStringLiteral("picture a.png"), QStringLiteral("every TtqHotImage"), QStringLiteral("picture again")}},
      {&condition, {QStringLiteral("condition"), QStringLiteral("every TCondition")}},
      {&other, {QStringLiteral("every TExpandablePara")}},
  };
  for (const Case& c : cases) {
    // The handlers hold calls by reference, so entries of the previous case would otherwise count
    // in this one.
    calls.clear();
    events(*c.control);
    EXPECT_EQ(calls, c.expected) << c.control->ClassName().toStdString();
  }
}

TEST(ControlEvents, APlainFunctionAssignedChainsThePreviousHandlers) {
  TControlEvents events;
  QStringList calls;
  events.For<TtqHotImage>([&](TtqHotImage&) { calls << QStringLiteral("registered"); });
  const auto previous = events;
  // The lambda holds its own copy of the earlier handlers. Calling events in here instead would
  // call the lambda itself without end, because the assignment replaces what events holds.
  events = [&, previous](rv::TRVControl& control) {
    if (previous) previous(control);
    calls << QStringLiteral("chained");
  };
  events.ForClass(QStringLiteral("TtqHotImage"), [&](rv::TRVControl&) { calls << QStringLiteral("after"); });
  TtqHotImage image;
  events(image);
  EXPECT_EQ(calls, (QStringList{QStringLiteral("registered"), QStringLiteral("chained"), QStringLiteral("after")}));
}
