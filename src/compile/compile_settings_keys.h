// compile_settings_keys.h
//
// The keys of the program settings file that the compile dialog and the
// compile session read and write, each spelled once with its default. The
// values live in plIni.IniFile and are read through the ini helpers.
#pragma once

#include <QString>

namespace zeruzi {

struct TCompileSettingKey {
  QString section;
  QString key;
  int defaultValue;
};

namespace CompileKeys {
inline const QString Preferences = QStringLiteral("Preferences");
inline const TCompileSettingKey ConvertToAnsi{Preferences, QStringLiteral("CompileConvertToAnsi"), 1};
inline const TCompileSettingKey WebsiteConvertToAnsi{Preferences, QStringLiteral("CompileWebsiteConvertToAnsi"), 0};
inline const TCompileSettingKey ShowCopyWinHelp{Preferences, QStringLiteral("CompileShowCopyWinHelpOptions"), 1};
inline const TCompileSettingKey ShowCopyHtml{Preferences, QStringLiteral("CompileShowCopyHtmlOptions"), 1};
inline const TCompileSettingKey ShowCopyWx{Preferences, QStringLiteral("CompileShowCopyWxOptions"), 1};
inline const TCompileSettingKey LinksInRtf{Preferences, QStringLiteral("LinksInRtf"), 0};
// Word RTF documents: each link becomes its text followed by the title of the
// page it leads to between two marks, for a later step that makes page
// references of them; the link itself goes.
inline const TCompileSettingKey LinksToPageReferences{QStringLiteral("Dravik"), QStringLiteral("RtfLinksToPageReferences"), 0};
inline const QString LinkStartKey = QStringLiteral("LinkStart");
inline const QString LinkStartDefault = QStringLiteral("LinkStart<<");
inline const QString LinkEndKey = QStringLiteral("LinkEnd");
inline const QString LinkEndDefault = QStringLiteral(">>LinkEnd");
// Seconds an outside compiler may run before it is stopped and the run fails.
inline const TCompileSettingKey CompilerTimeout{QStringLiteral("Settings"), QStringLiteral("CompilerTimeout"), 3600};
// The output the compile dialog opens on: "WinHelp", "HtmlHelp", "wxWidgets",
// "Website", "Doc", "PDF" or "PocketPC".
inline const QString LastCompileChoiceSection = QStringLiteral("UserSettings");
inline const QString LastCompileChoiceKey = QStringLiteral("LastCompileChoice");
inline const QString LastCompileChoiceDefault = QStringLiteral("HtmlHelp");
}  // namespace CompileKeys

// The integer value of a key in the program settings file.
int ReadCompileSetting(const TCompileSettingKey& key);
void WriteCompileSetting(const TCompileSettingKey& key, int value);

}  // namespace zeruzi
