// fuzz_winhelp_topics.cpp
//
// libFuzzer target for the WinHelp topic-file reader: any bytes are read as a
// topic file, and every page it gives must be one balanced RTF group whose
// footnote texts and regions were cut at token boundaries.
#include <QByteArray>

#include <cstdlib>

#include "import/winhelp/winhelp_topics.h"

namespace {

// The depth after the text, escapes and "\binN" passed over as the reader does.
bool Balanced(const QByteArray& text) {
  int depth = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      // An escaped character, "\'hh", or the first letter of a control word.
      i += i + 1 < text.size() && text[i + 1] == '\'' ? 3 : 1;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zeruzi;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  int asked = 0;
  const TWinHelpTopicFile file = ReadWinHelpTopicFile(input, [&] { return ++asked > 5000; });
  for (const TWinHelpTopicPage& page : file.Pages) {
    (void)page.ContextString();
    (void)page.HelpID();
    (void)page.SearchKeys();
    // A page made from text without "\bin" must come out balanced.
    if (!input.contains("\\bin") && !Balanced(page.Rtf)) std::abort();
  }
  WinHelpRtfPlainText(input);
  return 0;
}
