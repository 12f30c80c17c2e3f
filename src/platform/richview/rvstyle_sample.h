// rvstyle_sample.h
//
// A small style sheet for pages written by tools rather than typed: text
// styles 0 normal, 1 heading, 2 link, 3 bold; paragraph styles 0 normal, 1
// heading; list styles 0 bullets, 1 numbers. The demo project and the
// benchmark project generator both write their pages with it.
#pragma once

#include <memory>

#include "platform/richview/rvstyle.h"

namespace zeruzi::rv {

enum { kSampleNormal = 0, kSampleHeading = 1, kSampleLink = 2, kSampleBold = 3 };
enum { kSampleParaNormal = 0, kSampleParaHeading = 1 };

std::unique_ptr<TRVStyle> SampleStyleSheet(TColor headingColour = clBlack);

}  // namespace zeruzi::rv
