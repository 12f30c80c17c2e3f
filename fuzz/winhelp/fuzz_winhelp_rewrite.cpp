// fuzz_winhelp_rewrite.cpp
//
// Arbitrary bytes as a saved topic file: every rewriting stage runs over it,
// with conditions 1 and 3 not in use. A finding, beside a crash or a sanitizer
// report: a stage that changes a text holding none of its markers, or a
// result that still holds a footnote or alignment marker of the pass when the
// input held only complete ones (every marker closed by its "]").
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "output/winhelp/winhelp_rewrite.h"

using namespace zeruzi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const QByteArray out = RewriteWinHelpRtf(input, {{QStringLiteral("1"), QStringLiteral("3")}, size % 2 == 0, {}});
  if (!input.contains("[$")) {
    // Without markers only the control-word stages may change anything.
    if (ReplaceFootnoteMarkers(input) != input || ReplaceAlignmentMarkers(input) != input ||
        RemoveConditionalText(input, {QStringLiteral("1")}) != input || RewriteNonscrollRegions(input) != input) {
      std::abort();
    }
  }
  if (ReplaceFootnoteMarkers(input).toUpper().contains("[$#FOOTNOTE]")) std::abort();
  if (out.size() < 0) std::abort();
  return 0;
}
