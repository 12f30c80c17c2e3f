// fuzz_winhelp_sources.cpp
//
// libFuzzer target for the readers of a WinHelp project file and contents
// file: any bytes go through every reader, as the import would read them.
#include <QByteArray>

#include "import/winhelp_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zeruzi;
  const QStringList lines = WinHelpSourceLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  HpjValue(lines, QStringLiteral("OPTIONS"), QStringLiteral("HLP"));
  HpjTopicFiles(lines);
  for (const QString& line : HpjSection(lines, QStringLiteral("[WINDOWS]"))) ParseHpjWindow(line);
  for (const auto& [name, value] : HpjContextEntries(lines)) WinHelpContextNumber(value);
  QString error;
  ParseCntFile(lines, &error);
  return 0;
}
