// tr_section_store.h
//
// The one-row parts of a translation language: the general texts (its
// TranslatedProject row), the documentation (TranslatedDocumentation) and the
// web-site texts (TranslatedWebsite). A section is a table of rows, each a
// translated field beside its original, shown as a text, a font or a size;
// loading reads them all, saving writes them in the table's order. Rich-text
// documents and statuses of the same row are read and written here too.
// No widgets: the views in ui/ sit on top.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;

enum class TTrFieldKind { Text, Font, Size };

struct TTrSectionRow {
  const char* groupKey;   // caption of the group the row starts, or nullptr
  const char* groupText;  // its English
  const char* labelKey;   // the row's own label
  const char* labelText;
  const char* control;    // object name of the translation control
  TTrFieldKind kind;
  const char* translated;
  const char* original;
  // The original is the project's own value (its Documentation row), not a
  // column of the translation row.
  bool originalFromProject = false;
  // Sizes: what is saved when the box holds no whole number.
  int defaultSize = 0;
  // Texts and fonts: the longest value the field keeps.
  int limit = 255;
  // A translation equal to its original is not written (the stored one stays).
  bool skipWhenEqualToOriginal = false;
};

struct TTrSection {
  const char* key;  // a name for the log
  zdb::TDataSet* (*dataSet)(Tdm&);
  QList<TTrSectionRow> rows;
};

// The documentation's titles and fonts, its PDF texts, the web site's titles
// and fonts and the general titles (help title and copyright).
const TTrSection& TrDocTitlesSection();
const TTrSection& TrDocPdfSection();
const TTrSection& TrWebMiscSection();
const TTrSection& TrGeneralTitlesSection();
// The language's TranslatedStatus row, for the statuses kept there (the
// general titles' GeneralTitles); it has no rows of texts.
const TTrSection& TrStatusRowSection();

// The sixteen sizes a size box offers.
QStringList TrSizeItems();
// The size a box's text saves: its whole number, else the row's default.
int TrSizeToSave(const QString& text, int defaultSize);
// The items a font or size box shows for a stored value: the box's own items,
// with the stored value added at the end when it is not among them, so what
// was stored is shown and saved back unchanged.
QStringList TrBoxItemsFor(const QStringList& items, const QString& stored);

struct TTrSectionValue {
  QString translated;
  QString original;
};

class TTrSectionStore {
 public:
  TTrSectionStore(Tdm& dm, const TTrSection& section) : FDm(dm), FSection(section) {}
  const TTrSection& Section() const { return FSection; }

  // The language's row is current (the data set is open and holds it).
  bool HasRow() const;
  // Every row of the section in the table's order; empty without a row.
  QList<TTrSectionValue> Load() const;
  // Writes the translations (in the table's order) into the row, which is put
  // in edit mode and left there for Post. False without a row.
  bool Write(const QStringList& translated);

  QString Text(const char* field) const;
  QByteArray Bytes(const char* field) const;
  bool WriteBytes(const char* field, const QByteArray& bytes);
  bool WriteText(const char* field, const QString& text);
  bool WriteBool(const char* field, bool value);
  // The stored status 0..2 of a part, or -1 without a row (other stored
  // values come back as they are).
  int Status(const char* field) const;
  // Stores a part's status at once (the row is posted). False without a row
  // or for a status outside 0..2: nothing is written then.
  bool SetStatus(const char* field, int status);
  // Posts the row when it is being edited.
  void Post();

 private:
  zdb::TDataSet* Data() const;
  void Edit();
  Tdm& FDm;
  const TTrSection& FSection;
};

}  // namespace zeruzi
