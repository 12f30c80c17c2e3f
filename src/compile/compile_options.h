// compile_options.h
//
// The options of the compile dialog as a compile reads them: the state of
// every check box, radio button and text field, by the control's name
// ("xbxAutolink", "fldChmFileName"). The dialog copies its controls here
// before a compile; a headless run loads them from the project with the same
// rules the dialog loads its controls with; a compile settings file changes
// them for one compile. Also the table of check boxes kept in project
// properties as one of two words, shared by loading and storing.
#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace zeruzi {

class Tdm;

// One check box kept in a project property as one of two words.
struct TCheckOption {
  enum class Rule { CheckedWhenOn, CheckedUnlessOff, NeverChecked };
  const char* name;
  // The tab whose OK stores it: W H S D P C X (WinHelp, HTML Help, web site,
  // document, PDF, Pocket PC, wxWidgets); lower case when its click stores it.
  char tab;
  int property;
  const char* on;
  const char* off;
  Rule rule;
  bool atShow;        // loaded when the dialog shows (else when it is created)
  bool neverUncheck;  // loading only ever checks it
};

const std::vector<TCheckOption>& CompileCheckOptions();
// The tab letters of the output tabs, in the order of the output buttons.
inline constexpr char kCompileTabLetters[] = {'W', 'H', 'S', 'D', 'P', 'C', 'X'};

class TCompileControls {
 public:
  bool Checked(const QString& name) const { return FChecks.value(name, false); }
  void SetChecked(const QString& name, bool checked) { FChecks.insert(name, checked); }
  bool HasCheck(const QString& name) const { return FChecks.contains(name); }
  QString Text(const QString& name) const { return FTexts.value(name); }
  void SetText(const QString& name, const QString& text) { FTexts.insert(name, text); }
  bool HasText(const QString& name) const { return FTexts.contains(name); }
  const QHash<QString, bool>& Checks() const { return FChecks; }
  const QHash<QString, QString>& Texts() const { return FTexts; }

 private:
  QHash<QString, bool> FChecks;
  QHash<QString, QString> FTexts;
};

// Loads what the dialog loads when it is created (atShow false: also writes
// the defaults a new project gets: home page "index.html", document type
// "Print", the browse button images) or when it shows (atShow true).
void LoadCompileControls(Tdm& dm, TCompileControls& controls, const QString& translationLanguage, bool atShow);

}  // namespace zeruzi
