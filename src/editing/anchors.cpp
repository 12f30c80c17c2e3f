// anchors.cpp
//
// The anchor text and the anchor controls of a document.
#include "editing/anchors.h"

#include <QRegularExpression>

#include <algorithm>

#include "app/tq_generic_text.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"

namespace zeruzi {

// Handles anchors as texts such as "Intro [12]", a name with an optional help ID. A document keeps
// that text in the Hint of its TRzToolButton controls, so listing and renaming walk the items and
// look only at controls of that class. MakeAnchorControl builds such a control, and RefuseAnchor
// checks a new name against the texts already taken.
TAnchorText ParseAnchorText(const QString& text) {
  // Splits at the first " [": "Intro [12]" gives "Intro" and "12", while "Intro" alone gives the
  // ID "0".
  const qsizetype at = text.indexOf(QStringLiteral(" ["));
  if (at < 0) return {text, QStringLiteral("0")};
  QString helpId = text.mid(at + 2);
  // Only the closing bracket goes: a hint cut short keeps its last digit.
  if (helpId.endsWith(u']')) helpId.chop(1);
  return {text.left(at), helpId};
}

QString AnchorText(const QString& name, const QString& helpId) {
  return helpId.isEmpty() ? name : name + QStringLiteral(" [") + helpId + u']';
}

// Returns the message key of the first rule broken, or an empty string when the anchor is
// acceptable.
QString RefuseAnchor(const QString& name, const QString& helpId, const QStringList& takenTexts) {
  if (name.isEmpty()) return QStringLiteral("IDS_MSG_ENTER_BOOKMARK");
  // Compares the whole text: "intro [5]" clashes with "Intro [5]", but "Intro [6]" does not.
  if (takenTexts.contains(AnchorText(name, helpId), Qt::CaseInsensitive)) return QStringLiteral("IDS_MSG_BOOKMARK_EXISTS");
  if (!IsAlphaNumeric(name)) return QStringLiteral("IDS_MSG_BOOKMARKS_USE_AZ");
  // Nine digits at most, so the number fits a 32-bit integer.
  static const QRegularExpression kWhole(QStringLiteral("^[0-9]{1,9}$"));
  if (!helpId.isEmpty() && !kWhole.match(helpId).hasMatch()) return QStringLiteral("IDS_HELPID_GREATER_ZERO");
  return QString();
}

QStringList AnchorTexts(rv::TCustomRVData& data) {
  QStringList texts;
  data.ForEachItem([&texts](rv::TCustomRVData* d, int i) {
    const rv::TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() != rv::TRVItemKind::Control) return true;
    // The cast is valid only because the item kind was checked first.
    const auto* control = static_cast<const rv::TRVControlItemInfo*>(item);
    if (control->Control && control->Control->ClassName() == QLatin1String("TRzToolButton")) texts << control->Control->Hint;
    return true;
  });
  return texts;
}

// Pairs the lists by index. Each control is matched once by its old text, so two names can be
// swapped in one call.
int RenameAnchors(rv::TCustomRVData& data, const QStringList& existing, const QStringList& changed) {
  int renamed = 0;
  data.ForEachItem([&](rv::TCustomRVData* d, int i) {
    rv::TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() != rv::TRVItemKind::Control) return true;
    auto* control = static_cast<rv::TRVControlItemInfo*>(item);
    if (!control->Control || control->Control->ClassName() != QLatin1String("TRzToolButton")) return true;
    int at = 0;
    while (at < existing.size() && existing[at].compare(control->Control->Hint, Qt::CaseInsensitive) != 0) ++at;
    // This comparison respects case, so a change of case alone is still applied and counted.
    if (at >= existing.size() || at >= changed.size() || control->Control->Hint == changed[at]) return true;
    control->Control->Hint = changed[at];
    ++renamed;
    return true;
  });
  return renamed;
}

QStringList AnchorMenuNames(const QStringList& anchorTexts) {
  QStringList names;
  for (const QString& text : anchorTexts) names << ParseAnchorText(text).Name;
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // The menu gets at most 31 names, cut after sorting.
  return names.mid(0, 31);
}

std::unique_ptr<rv::TRVControl> MakeAnchorControl(const QString& text, const QString& contextString) {
  auto button = std::make_unique<rv::TRVGenericControl>(QStringLiteral("TRzToolButton"));
  button->Hint = text;
  button->Caption = contextString;
  button->Width = button->Height = 24;
  button->ImageIndex = 34;
  button->Flat = false;
  button->Transparent = false;
  button->ShowHint = true;
  button->Cursor = Qt::ArrowCursor;
  return button;
}

}  // namespace zeruzi
