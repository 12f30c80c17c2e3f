// main_settings.h
//
// The sections and keys of the program settings file that the main window
// reads when it is created and writes when it closes, each spelled once.
#pragma once

#include <QColor>
#include <QString>

namespace zeruzi::mainkeys {

inline const QString kIde = QStringLiteral("IDE");
inline const QString kPreferences = QStringLiteral("Preferences");
inline const QString kSettings = QStringLiteral("Settings");
inline const QString kUserSettings = QStringLiteral("UserSettings");
inline const QString kDefaults = QStringLiteral("Defaults");
inline const QString kTranslations = QStringLiteral("Translations");

inline const QString kDefaultProjectsAndSettingsFolder = QStringLiteral("DefaultProjectsAndSettingsFolder");
inline const QString kCloseTopicHintsAfterXseconds = QStringLiteral("CloseTopicHintsAfterXseconds");
inline const QString kEnableTopicHints = QStringLiteral("EnableTopicHints");
inline const QString kDisableResizingCode = QStringLiteral("DisableResizingCode");
inline const QString kShowTasks = QStringLiteral("ShowTasks");
inline const QString kSortOrder = QStringLiteral("SortOrder");
inline const QString kHtmlExtension = QStringLiteral("HtmlExtension");
inline const QString kHelpTextSplitter = QStringLiteral("HelpTextSplitter");
inline const QString kJustInstalled = QStringLiteral("JustInstalled");
inline const QString kRight = QStringLiteral("Right");
inline const QString kMainTop = QStringLiteral("MainTop");
inline const QString kMainLeft = QStringLiteral("MainLeft");
inline const QString kMainHeight = QStringLiteral("MainHeight");
inline const QString kMainWidth = QStringLiteral("MainWidth");
inline const QString kFormState = QStringLiteral("Form State");
inline const QString kContentSplitter = QStringLiteral("ContentSplitter");
inline const QString kMainTrContentSplitter = QStringLiteral("MainTrContentSplitter");
inline const QString kLastProject = QStringLiteral("LastProject");
inline const QString kLastTopic = QStringLiteral("LastTopic");
inline const QString kLastTopicWorkedOn = QStringLiteral("LastTopicWorkedOn");
inline const QString kWelcomeScreen = QStringLiteral("WelcomeScreen");
inline const QString kNumberOfTimesWelcomeScreenOpened = QStringLiteral("NumberOfTimesWelcomeScreenOpened");
inline const QString kProject0 = QStringLiteral("Project0");

// "ColorA" … "ColorP" defaults: a grey scale from white to black.
inline const char* const kCustomColorDefaults[16] = {
    "ColorA=FFFFFF", "ColorB=F0F0F0", "ColorC=E4E4E4", "ColorD=D6D6D6", "ColorE=C8C8C8", "ColorF=BBBBBB",
    "ColorG=AEAEAE", "ColorH=A0A0A0", "ColorI=939393", "ColorJ=868686", "ColorK=787878", "ColorL=6B6B6B",
    "ColorM=5D5D5D", "ColorN=505050", "ColorO=282828", "ColorP=000000"};
inline QString CustomColorKey(int index) { return QStringLiteral("CustomColor") + QChar(u'A' + index); }
// A custom colour entry "ColorC=E4E4E4" holds blue, green, red (red in the low
// byte, as the stored colours do); an invalid colour when the entry is unreadable.
inline QColor CustomColorFromSetting(const QString& entry) {
  const qsizetype equals = entry.indexOf(u'=');
  bool ok = false;
  const uint value = entry.mid(equals + 1).trimmed().toUInt(&ok, 16);
  if (equals < 0 || !ok || value > 0xFFFFFFu) return QColor();
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
inline QString CustomColorSetting(int index, const QColor& colour) {
  const uint value = uint(colour.red()) | (uint(colour.green()) << 8) | (uint(colour.blue()) << 16);
  return QStringLiteral("Color") + QChar(u'A' + index) + u'=' + QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

}  // namespace zeruzi::mainkeys
