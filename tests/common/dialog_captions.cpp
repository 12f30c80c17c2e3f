// dialog_captions.cpp
#include "common/dialog_captions.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <map>
#include <vector>

#include "app/globals.h"
#include "app/ui_texts.h"

namespace zeruzi::test {

namespace {

// The caption as a person reads it: accelerator marks, a trailing colon or
// ellipsis and case aside.
QString Readable(QString text) {
  // Example: "Save &As..." loses the mark, then its three dots one by one, and ends as "save as".
  text.remove(u'&');
  text = text.trimmed();
  while (text.endsWith(u':') || text.endsWith(u'.') || text.endsWith(u'\u2026')) text.chop(1);
  // The second trim is for a space before the removed mark: "Title :" becomes "Title " and then
  // "title".
  return text.trimmed().toCaseFolded();
}

// Keeps captions such as "..." or ">>" and empty ones out of the checks; several browse buttons on
// a page may well show the same dots.
bool HasLetters(const QString& text) {
  for (QChar c : text)
    if (c.isLetter()) return true;
  return false;
}

// The page a control sits on: the nearest page of a tab or stacked widget,
// else the dialog.
const QWidget* PageOf(const QWidget& control, const QWidget& dialog) {
  // The walk starts at the control itself, so a control that is a page counts as its own page.
  // With nested stacks the innermost page wins, because the first match on the way up is returned.
  for (const QWidget* w = &control; w && w != &dialog; w = w->parentWidget()) {
    if (qobject_cast<const QStackedWidget*>(w->parentWidget())) return w;
  }
  return &dialog;
}

// SharedCaptions groups by this name, so pages without an object name are counted together.
QString PageName(const QWidget& page, const QWidget& dialog) {
  if (&page == &dialog) return dialog.objectName();
  return page.objectName().isEmpty() ? QStringLiteral("(unnamed page)") : page.objectName();
}

// Whether the control is shown on its page when that page is: hidden
// controls (a progress panel between compiles, a group the dialog never
// shows) are not read, and neither is a preview, whose captions are those of
// the window it pictures.
bool ReadOnItsPage(const QWidget& control, const QWidget& page) {
  // isHidden tells whether the widget itself is hidden, not whether an ancestor is. The loop also
  // stops short of the page, so controls on a tab that is not in front still count as read.
  for (const QWidget* w = &control; w && w != &page; w = w->parentWidget()) {
    if (w->isHidden() || w->property("captionPreview").toBool()) return false;
  }
  return true;
}

// Other widget types give an empty text, which HasLetters then sorts out. Tab labels are not
// covered here, so the callers that need them read tabText themselves.
QString Caption(const QWidget& w) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&w)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(&w)) return label->text();
  if (auto* group = qobject_cast<const QGroupBox*>(&w)) return group->title();
  return {};
}

QString Who(const QWidget& w) {
  return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

}  // namespace

// Captions are compared within a page, since a person sees one page at a time. A button "&Close"
// and a label "Close:" on the same page both file under "close" and give one line naming both
// controls. The maps are sorted, so the order of pages and captions in the result is stable.
QStringList SharedCaptions(const QWidget& dialog) {
  // page name -> readable caption -> the controls that show it
  std::map<QString, std::map<QString, QStringList>> pages;
  for (const QWidget* w : dialog.findChildren<const QWidget*>()) {
    const QString caption = Caption(*w);
    if (!HasLetters(caption)) continue;
    const QWidget& page = *PageOf(*w, dialog);
    if (!ReadOnItsPage(*w, page)) continue;
    pages[PageName(page, dialog)][Readable(caption)] << Who(*w);
  }
  for (const QTabWidget* tabs : dialog.findChildren<const QTabWidget*>()) {
    // Tab labels get a group of their own: they are compared with each other, not with the
    // controls on the pages.
    auto& tabPage = pages[Who(*tabs) + QStringLiteral(" tabs")];
    for (int i = 0; i < tabs->count(); ++i)
      if (HasLetters(tabs->tabText(i))) tabPage[Readable(tabs->tabText(i))] << QStringLiteral("tab %1").arg(i);
  }
  QStringList shared;
  for (const auto& [page, captions] : pages) {
    for (const auto& [caption, controls] : captions) {
      if (controls.size() > 1)
        shared << QStringLiteral("%1: \"%2\" (%3)").arg(page, caption, controls.join(QStringLiteral(", ")));
    }
  }
  return shared;
}

namespace {

// The controls of the page that shows now that cannot show their caption whole.
void AddClipped(const QWidget& dialog, QStringList& clipped) {
  for (const QWidget* w : dialog.findChildren<const QWidget*>()) {
    const QString caption = Caption(*w);
    // isVisibleTo limits this to the pages in front, which is why ClippedCaptions calls it again
    // for each page. Group boxes are left out, as their minimum size also covers their contents
    // and not just the title.
    if (!HasLetters(caption) || qobject_cast<const QGroupBox*>(w) || !w->isVisibleTo(&dialog)) continue;
    // A label that wraps can continue on the next line, so its width does not show whether the
    // text fits.
    if (const auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap()) continue;
    if (!ReadOnItsPage(*w, *PageOf(*w, dialog))) continue;
    const int needs = w->minimumSizeHint().width();
    // One pixel of shortfall is tolerated: with 80 needed, 79 passes and 78 is reported.
    if (w->width() + 1 >= needs) continue;
    const QString line = QStringLiteral("%1: \"%2\" (%3) needs %4 px, has %5")
                             .arg(PageName(*PageOf(*w, dialog), dialog), caption, Who(*w))
                             .arg(needs)
                             .arg(w->width());
    // Controls outside the stack are met again on each page turned, so a line already present is
    // not added twice.
    if (!clipped.contains(line)) clipped << line;
  }
}

}  // namespace

QStringList ClippedCaptions(QWidget& dialog) {
  QStringList clipped;
  // Laid out as the user meets it: shown at the size it opens with.
  const bool shown = dialog.isVisible();
  // Widths are final only after the dialog has been shown and its layout has run. A dialog that
  // was hidden is hidden again at the end.
  if (!shown) dialog.show();
  QCoreApplication::processEvents();
  AddClipped(dialog, clipped);
  for (QStackedWidget* stack : dialog.findChildren<QStackedWidget*>()) {
    // Brings the outer pages that hold this stack to the front; otherwise its controls would fail
    // the visibility check and go unmeasured.
    for (QWidget* w = stack; w && w != &dialog; w = w->parentWidget())
      if (auto* outer = qobject_cast<QStackedWidget*>(w->parentWidget())) outer->setCurrentWidget(w);
    const int kept = stack->currentIndex();
    for (int i = 0; i < stack->count(); ++i) {
      stack->setCurrentIndex(i);
      QCoreApplication::processEvents();
      // Applies any layout work still pending on the page, so the widths measured next are
      // current.
      if (QLayout* layout = stack->widget(i)->layout()) layout->activate();
      AddClipped(dialog, clipped);
    }
    stack->setCurrentIndex(kept);
  }
  if (!shown) dialog.hide();
  return clipped;
}

void SaveDialogShots(QWidget& dialog, const QString& name) {
  const QString folder = qEnvironmentVariable("ZERUZI_SHOT_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  QCoreApplication::processEvents();  // the pending layout, as the user's event loop would run it
  dialog.grab().save(folder + u'/' + name + QStringLiteral(".png"));
  // Every page of every tab or stacked widget (a tab widget keeps its pages
  // in one), one picture each.
  int n = 0;
  for (QStackedWidget* stack : dialog.findChildren<QStackedWidget*>()) {
    // A stack inside another one's page shows only while that page does.
    for (QWidget* w = stack; w && w != &dialog; w = w->parentWidget())
      if (auto* outer = qobject_cast<QStackedWidget*>(w->parentWidget())) outer->setCurrentWidget(w);
    const int kept = stack->currentIndex();
    for (int i = 0; i < stack->count(); ++i) {
      stack->setCurrentIndex(i);
      // Example: the third page of the second stack found is saved as name_1_2.png, both numbers
      // counting from 0.
      dialog.grab().save(QStringLiteral("%1/%2_%3_%4.png").arg(folder, name).arg(n).arg(i));
    }
    stack->setCurrentIndex(kept);
    ++n;
  }
}

namespace {

// Resource paths are case-sensitive, so "French" is looked up as FRENCH.txt. A language without a
// file gives an empty table.
QHash<QString, QString> TextsOf(const QString& language) {
  QHash<QString, QString> texts;
  QFile file(QStringLiteral(":/translations/") + language.toUpper() + QStringLiteral(".txt"));
  if (!file.open(QIODevice::ReadOnly)) return texts;
  for (const QString& line : ReadUITextResource(file.readAll(), language)) {
    // Splits at the first equals sign, so a text may contain more of them: "KEY=a=b" gives "a=b".
    // Lines without a sign, or with nothing before it, are dropped.
    const qsizetype eq = line.indexOf(u'=');
    if (eq > 0) texts.insert(line.left(eq), line.mid(eq + 1));
  }
  return texts;
}

}  // namespace

// The set is built on the first question about a language and kept for the rest of the process, so
// later changes to the texts are not seen. The language is the key as spelled: "french" and
// "French" are built separately.
bool IsKeptAsEnglish(const QString& text, const QString& language) {
  static QHash<QString, QSet<QString>> kept;  // language -> readable English texts it keeps
  if (!kept.contains(language)) {
    const QHash<QString, QString> en = TextsOf(QStringLiteral("English"));
    const QHash<QString, QString> own = TextsOf(language);
    QSet<QString>& same = kept[language];
    // A key the language lacks gives an empty text, which does not match an English text that has
    // words.
    for (auto it = en.constBegin(); it != en.constEnd(); ++it)
      if (Readable(own.value(it.key())) == Readable(it.value())) same.insert(Readable(it.value()));
  }
  return kept[language].contains(Readable(text));
}

// Not the plain opposite of IsKeptAsEnglish: a text the language has no entry for is in neither
// set. A text can also be in both, when two keys share the English wording and the language
// translates just one of them.
bool IsEnglishLeft(const QString& text, const QString& language) {
  static QHash<QString, QSet<QString>> english;  // language -> readable English texts it words otherwise
  if (!english.contains(language)) {
    const QHash<QString, QString> en = TextsOf(QStringLiteral("English"));
    const QHash<QString, QString> own = TextsOf(language);
    QSet<QString>& left = english[language];
    for (auto it = en.constBegin(); it != en.constEnd(); ++it) {
      const QString mine = own.value(it.key());
      // Example: where English has "Close" and the language "Fermer", "close" goes into the set,
      // and a button still showing "&Close" is then recognised.
      if (!mine.isEmpty() && Readable(mine) != Readable(it.value()) && HasLetters(it.value()))
        left.insert(Readable(it.value()));
    }
  }
  return english[language].contains(Readable(text));
}

// Pages not in front are checked too without turning them, because ReadOnItsPage stops at the
// control's own page. For English itself there is nothing to find.
QStringList EnglishLeft(const QWidget& dialog, const QString& language) {
  QStringList left;
  if (language.compare(QStringLiteral("English"), Qt::CaseInsensitive) == 0) return left;
  for (const QWidget* w : dialog.findChildren<const QWidget*>()) {
    const QString caption = Caption(*w);
    if (!HasLetters(caption) || !ReadOnItsPage(*w, *PageOf(*w, dialog))) continue;
    if (IsEnglishLeft(caption, language))
      left << QStringLiteral("%1: \"%2\" (%3)").arg(PageName(*PageOf(*w, dialog), dialog), caption, Who(*w));
  }
  for (const QTabWidget* tabs : dialog.findChildren<const QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (IsEnglishLeft(tabs->tabText(i), language))
        left << QStringLiteral("%1 tabs: \"%2\"").arg(Who(*tabs), tabs->tabText(i));
  return left;
}

namespace {

// Builds a path of object names from root down to the widget. It does not depend on any caption,
// so the same control has the same place in whatever language the dialog shows.
QString PlaceOf(const QWidget& w, const QWidget& root) {
  QStringList steps;
  for (const QWidget* at = &w; at && at != &root; at = at->parentWidget()) {
    QString step = at->objectName();
    if (step.isEmpty()) {
      // Counts the unnamed siblings of exactly the same class that come before this one: the third
      // unnamed QLabel in grpSize becomes "grpSize/QLabel#2". Adding or moving such a sibling
      // shifts the numbers after it.
      int index = 0;
      if (const QObject* parent = at->parent()) {
        for (const QObject* sibling : parent->children()) {
          if (sibling == at) break;
          if (sibling->metaObject() == at->metaObject() && sibling->objectName().isEmpty()) ++index;
        }
      }
      step = QString::fromLatin1(at->metaObject()->className()) + u'#' + QString::number(index);
    }
    steps.prepend(step);
  }
  return steps.join(u'/');
}

}  // namespace

namespace {

void AddCaptionsByPlace(const QWidget& root, std::map<QString, QString>& captions) {
  for (const QWidget* w : root.findChildren<const QWidget*>()) {
    // With root given as the page, the check runs all the way up, so controls on stacked pages
    // that are not in front are skipped. CaptionsByPlace therefore turns the pages and calls this
    // for each.
    if (!ReadOnItsPage(*w, root)) continue;
    if (const QString caption = Caption(*w); HasLetters(caption)) captions[PlaceOf(*w, root)] = caption;
    if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
      // A tab hidden with setTabVisible is left out, as a person cannot read it.
      for (int i = 0; i < tabs->count(); ++i)
        if (HasLetters(tabs->tabText(i)) && tabs->isTabVisible(i))
          captions[PlaceOf(*w, root) + QStringLiteral(" tab ") + QString::number(i)] = tabs->tabText(i);
    }
  }
}

}  // namespace

std::map<QString, QString> CaptionsByPlace(QWidget& root) {
  std::map<QString, QString> captions;
  // This first pass covers a root without any stack, for which the loop below does nothing. Places
  // met again later overwrite their entry, so repeated passes add no duplicates.
  AddCaptionsByPlace(root, captions);
  // Every page of every tab and stacked widget in turn, as a person who
  // clicks through the tabs reads them; each is put back afterwards.
  for (QStackedWidget* stack : root.findChildren<QStackedWidget*>()) {
    // Remembers each outer stack with the page it showed, from the innermost outwards, before this
    // stack's page is brought forward.
    std::vector<std::pair<QStackedWidget*, int>> kept;
    for (QWidget* w = stack; w && w != &root; w = w->parentWidget())
      if (auto* outer = qobject_cast<QStackedWidget*>(w->parentWidget())) {
        kept.emplace_back(outer, outer->currentIndex());
        outer->setCurrentWidget(w);
      }
    const int shown = stack->currentIndex();
    for (int i = 0; i < stack->count(); ++i) {
      stack->setCurrentIndex(i);
      AddCaptionsByPlace(root, captions);
    }
    stack->setCurrentIndex(shown);
    // Undoes the changes in the opposite order, so the next stack starts from the pages that were
    // showing at first.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) it->first->setCurrentIndex(it->second);
  }
  return captions;
}

void UseUILanguage(const QString& language) {
  // The tables are created when either is missing and reused otherwise; LoadLanguage needs the
  // first one to exist.
  if (!SL_UI_TEXTS || !SL_UI_TEXTS_ENGLISH) CreateUITextTables();
  LoadLanguage(language, *SL_UI_TEXTS);
}

// Example: "Options" stays "Options" for English and becomes "Options_german" for German, so
// pictures in several languages can share a folder.
QString ShotName(const QString& name, const QString& language) {
  return language.compare(QStringLiteral("English"), Qt::CaseInsensitive) == 0 ? name : name + u'_' + language.toLower();
}

}  // namespace zeruzi::test
