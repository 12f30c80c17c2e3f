// fuzz_anchor_text.cpp
//
// Arbitrary UTF-8 as the hints of the anchors of a page made elsewhere, one a
// line. Each is parsed into a name and a HelpID, the menu of anchor names is
// built, and each parsed anchor is judged as a new anchor beside the others.
// A finding, beside a crash or a sanitizer report: a parse that loses or
// invents part of the text, an anchor the checks accept whose text does not
// parse back into its name and HelpID, or one that equals a taken text.
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "editing/anchors.h"

using namespace zeruzi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList texts = input.split(u'\n');
  for (const QString& text : texts) {
    const TAnchorText parsed = ParseAnchorText(text);
    // The text is the name alone, or the name, " [", the HelpID and the closing bracket if there is one.
    const QString full = parsed.Name + QStringLiteral(" [") + parsed.HelpID;
    if (!(text == parsed.Name && parsed.HelpID == QStringLiteral("0")) && text != full && text != full + u']')
      std::abort();
    if (parsed.Name.contains(QStringLiteral(" ["))) std::abort();
  }
  const QStringList menu = AnchorMenuNames(texts);
  if (menu.size() > 31) std::abort();
  for (qsizetype i = 1; i < menu.size(); ++i)
    if (menu[i - 1].compare(menu[i], Qt::CaseInsensitive) > 0) std::abort();
  for (const QString& text : texts) {
    const TAnchorText parsed = ParseAnchorText(text);
    const QString helpId = parsed.HelpID == QStringLiteral("0") ? QString() : parsed.HelpID;
    if (!RefuseAnchor(parsed.Name, helpId, texts).isEmpty()) continue;
    const QString made = AnchorText(parsed.Name, helpId);
    if (texts.contains(made, Qt::CaseInsensitive)) std::abort();
    const TAnchorText back = ParseAnchorText(made);
    if (back.Name != parsed.Name || back.HelpID != (helpId.isEmpty() ? QStringLiteral("0") : helpId)) std::abort();
  }
  return 0;
}
