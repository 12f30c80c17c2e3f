// tq_dm_properties.cpp
//
// The eight accessors of the numbered property stores. Reading never fails and
// an index past the end reads as empty text; writing pads the store and marks
// it modified, so the next save writes it back.
#include "store/tq_dm.h"

#include "app/diagnostic_log.h"

namespace zeruzi {

QString Tdm::GetProjectProperty(int index) const { return rvProperties.Item(index); }

void Tdm::SetProjectProperty(int index, const QString& text) { rvProperties.SetItem(index, text); }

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
