// html_fixture.h
//
// The document the HTML writer tests save: two paragraph styles, runs that
// share a style, a two-level list, a table with a merged cell, a PNG and a
// GIF picture, a hyperlink, a checkpoint and an embedded control, with stub
// answers to the two events the program answers.
#pragma once

#include "platform/richview/richview.h"

#include <memory>

namespace zeruzi::testing {

struct THtmlFixture {
  std::unique_ptr<rv::TRVStyle> style;
  std::unique_ptr<rv::TRichView> view;
  int urlRequests = 0;
  int controlRequests = 0;
};

// A style sheet with text style 0 (Arial 10, charset 0) and paragraph style 0.
std::unique_ptr<rv::TRVStyle> MakeHtmlStyle();
std::unique_ptr<THtmlFixture> MakeHtmlFixture();
rv::TRVGraphic MakePngPicture(int width, int height);
rv::TRVGraphic MakeGifPicture();

}  // namespace zeruzi::testing
