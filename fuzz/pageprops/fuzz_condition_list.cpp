// fuzz_condition_list.cpp
//
// Arbitrary bytes as the BuildTags field of a page (a page imported from
// another project, a database changed by another program). The list is read,
// judged against a few conditions, written back and read again, and a
// condition is added to it and taken out again as the commands over many
// pages do. A finding, beside a crash or a sanitizer report: a list whose
// names or exclusion change by being stored, a name that is added but not
// found in the stored list afterwards, or one left there after its removal.
#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pageprops/page_conditions.h"

using namespace zeruzi;

namespace {

// The names of a list that count: blank lines select nothing.
QStringList Names(const QStringList& lines) {
  QStringList names;
  for (const QString& line : lines)
    if (!line.trimmed().isEmpty()) names << line;
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QList<TConditionRow> conditions = {
      {1, QStringLiteral("Draft"), false, 0, 0},
      {2, QStringLiteral("Web only"), true, 0, 0},
      {3, QStringLiteral("draft"), true, 0, 0},
      {4, QStringLiteral("X"), false, 0, 0},
  };
  const QByteArray stored(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList lines = ReadConditionList(stored);
  const TPageConditionState state = ConditionState(lines, conditions);
  const QStringList again = ReadConditionList(WriteConditionList(lines));
  if (Names(again) != Names(lines)) std::abort();
  if (ConditionState(again, conditions) != state) std::abort();

  for (const TConditionRow& condition : conditions) {
    QStringList changed = lines;
    const bool listed = changed.contains(condition.Name);
    if (AddNameToList(changed, condition.Name) == listed) std::abort();
    QStringList read = ReadConditionList(WriteConditionList(changed));
    if (!read.contains(condition.Name)) std::abort();
    if (!condition.Use && ConditionState(read, conditions) != TPageConditionState::Excluded) std::abort();
    while (RemoveNameFromList(read, condition.Name)) {
    }
    read = ReadConditionList(WriteConditionList(read));
    if (read.contains(condition.Name)) std::abort();
  }
  return 0;
}
