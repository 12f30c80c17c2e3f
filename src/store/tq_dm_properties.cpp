// tq_dm_properties.cpp
//
// The eight accessors of the numbered property stores. Reading never fails and
// an index past the end reads as empty text; writing pads the store and marks
// it modified, so the next save writes it back.
#include "store/tq_dm.h"

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "store/property_indexes.h"

namespace zeruzi {

QString AuthorsFolderKey(int index) {
  switch (index) {
    case ProjectProp::TemplatesFolder: return QStringLiteral("OwnTemplatesFolder");
    case ProjectProp::ThemesFolder: return QStringLiteral("OwnThemesFolder");
    case ProjectProp::StatusImagesFolder: return QStringLiteral("OwnStatusImagesFolder");
    default: return {};
  }
}

QString AuthorsOwnFolder(int index) {
  const QString key = AuthorsFolderKey(index);
  if (key.isEmpty() || plIni.IniFile.isEmpty()) return {};
  return IniReadString(plIni.IniFile, QStringLiteral("Preferences"), key, QString()).trimmed();
}

QString Tdm::GetProjectProperty(int index) const { return rvProperties.Item(index); }

void Tdm::SetProjectProperty(int index, const QString& text) {
  // The project is opened from other homes too: a folder in this author's
  // home would send the others to a path that is not theirs.
  if (const QString key = AuthorsFolderKey(index); !key.isEmpty() && IsInOwnHomeFolder(text)) {
    if (!plIni.IniFile.isEmpty()) IniWriteString(plIni.IniFile, QStringLiteral("Preferences"), key, text.trimmed());
    MainLog().LogMessage(QStringLiteral("Project setting %1 not stored: the folder lies in the author's home, kept in the "
                                        "program settings as ").arg(index) + key);
    return;
  }
  rvProperties.SetItem(index, text);
}

QString Tdm::GetTrProjectProperty(int index) const { return rvTrProperties.Item(index); }

// Sets the modified flag like the other setters: word counts and export names
// written only here would otherwise never reach the database.
void Tdm::SetTrProjectProperty(int index, const QString& text) { rvTrProperties.SetItem(index, text); }

QString Tdm::GetPageProperty(int index) const { return rvPageProperties.Item(index); }

void Tdm::SetPageProjectProperty(int index, const QString& text) { rvPageProperties.SetItem(index, text); }

QString Tdm::GetTranslationPageProperty(int index) const { return rvTranslationPageProperties.Item(index); }

void Tdm::SetTranslationPageProjectProperty(int index, const QString& text) {
  if (index >= rvTranslationPageProperties.Count()) {
    MainLog().LogMessage(QStringLiteral("SetTranslationPageProperty - count = ") +
                         QString::number(rvTranslationPageProperties.Count()));
  }
  rvTranslationPageProperties.SetItem(index, text);
}

}  // namespace zeruzi
