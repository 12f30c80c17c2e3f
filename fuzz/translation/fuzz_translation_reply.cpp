// fuzz_translation_reply.cpp
//
// Arbitrary bytes as the answer of a machine-translation service: read as a
// reply (JSON, the result spans of a translation web page, plain text), and
// cut apart at the numbered item markers for a page of items taken from the
// input's first line (items separated by TAB). A finding, beside a crash or a
// sanitizer report: a split that gives a different number of items than the
// page has, or a page sent and answered unchanged that does not come back
// item by item.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "translation/workspace/tr_machine_translation.h"

using namespace zeruzi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString reply = TranslationFromReply(bytes);
  (void)ResultFormBFirst(QString::fromUtf8(bytes));
  const QString text = QString::fromUtf8(bytes);
  const qsizetype newline = text.indexOf(u'\n');
  const QStringList items = text.left(newline < 0 ? text.size() : newline).split(u'\t').mid(0, 40);
  if (SplitMarkedReply(reply, items).size() != items.size()) std::abort();
  if (SplitMarkedReply(text.mid(newline + 1), items).size() != items.size()) std::abort();
  // Items without markers, brackets or blanks at their ends, starting with a
  // capital or a digit, come back as they went.
  bool plain = true;
  for (const QString& item : items)
    plain = plain && !item.isEmpty() && !item.contains(QStringLiteral("147")) && !item.contains(u'(') &&
            !item.contains(u')') && !item.contains(QStringLiteral("&quot;")) && item.trimmed() == item &&
            (item.at(0).isDigit() || (item.at(0) >= u'A' && item.at(0) <= u'Z'));
  if (plain) {
    const auto back = SplitMarkedReply(MarkedRequest(items), items);
    for (qsizetype i = 0; i < items.size(); ++i)
      if (!back[i] || *back[i] != items[i]) std::abort();
  }
  return 0;
}
