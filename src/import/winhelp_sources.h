// winhelp_sources.h
//
// Readers of a WinHelp project's sources other than its topic files: the
// project file (".hpj": the topic files of [FILES], the window definitions of
// [WINDOWS], the context names and numbers of [MAP] and [ALIAS]) and the
// contents file (".cnt": headings and topics by level). They only read text
// and give back what they found; what the import makes of it is elsewhere.
// The input comes from outside, so every field is bounded and nothing read
// here names a path the import uses without its own check.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zeruzi {

// The lines of a text file's content, CR LF, CR or LF ended; UTF-8 or, when
// that does not decode, the 8-bit form.
QStringList WinHelpSourceLines(const QByteArray& bytes);

// The lines after the header line (compared in upper case, trimmed) up to the
// first empty line, the first line beginning with "[", or the end. Nothing
// when the header is missing.
QStringList HpjSection(const QStringList& lines, const QString& header);

// The topic files: the run of lines right after "[FILES]" that name an ".rtf"
// file (compared in lower case), each trimmed.
QStringList HpjTopicFiles(const QStringList& lines);

// The value of key in [section] (both compared ignoring case), trimmed; empty when missing.
QString HpjValue(const QStringList& lines, const QString& section, const QString& key);

// A window of [WINDOWS]: name = "caption", (left, top, width, height), state,
// (scrolling colour), (non-scrolling colour), flags. Unset optionals are parts
// that were empty or did not convert: the row keeps its value.
struct TWinHelpWindow {
  QString Name, Title;
  std::optional<int> Left, Top, Width, Height;
  int BackColorScroll = 16777215, BackColorNonscroll = 16777215;
  bool AutoSizeHeight = false;
};
std::optional<TWinHelpWindow> ParseHpjWindow(const QString& line);

// A context number from a map or alias value: decimal or "0x" hex; nothing
// for text that is no number above 0 of the help id range.
std::optional<int> WinHelpContextNumber(const QString& text);

// [MAP] then [ALIAS] entries in file order: (name, value). MAP lines may
// start with "#define"; the name ends at the first blank or tab.
QList<std::pair<QString, QString>> HpjContextEntries(const QStringList& lines);
// The [ALIAS] entries alone, name and value, in file order.
QList<std::pair<QString, QString>> HpjAliasEntries(const QStringList& lines);
// rtf with every jump to the context string from (the hidden text after
// "\v", with its "%" or "*" and its ">window" or "@file" kept) leading to
// to instead; context strings compare without regard to case.
QByteArray RenameWinHelpJumps(const QByteArray& rtf, const QString& from, const QString& to);

// One line of a contents file.
struct TCntEntry {
  int Index = 0;  // the line's position in the list read (after the leading comments)
  int Level = 1;  // 1 to 9
  bool Heading = false;
  QString Title, ContextString;  // topics: the context string without "@helpfile"
};
// The entries of a contents file. Leading empty, ";" and ":" lines are
// dropped; short and ":" lines are skipped; a line not starting with a level
// digit ends the reading (error then says where).
QList<TCntEntry> ParseCntFile(const QStringList& lines, QString* error = nullptr);

}  // namespace zeruzi
