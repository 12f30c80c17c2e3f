// property_store.h
//
// A numbered property store: an ordered list of texts addressed by a small
// index, with a modified flag. Reading past the end gives empty text, writing
// past the end pads with empty items. The stored form in a database field is
// UTF-16LE text with a byte-order mark, one item per line, lines separated by
// CR LF; readers also take the form without a mark and 8-bit text in the
// system code page. The rules that create, repair and trim page and
// translation page stores are here too, so the page loader and saver apply
// them the same way everywhere. What each index means is property_indexes.h.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zdb {
class TField;
}

namespace zeruzi {

class TPropertyStore {
 public:
  int Count() const { return FItems.size(); }
  // Empty for an index past the end (or below 0).
  QString Item(int index) const;
  // Pads with empty items up to index, sets the item and the modified flag.
  void SetItem(int index, const QString& text);
  const QStringList& Items() const { return FItems; }
  void SetItems(const QStringList& items) { FItems = items; }
  void Clear() { FItems.clear(); }
  bool Modified() const { return FModified; }
  void SetModified(bool on) { FModified = on; }
  // Keeps the first count items.
  void TrimTo(int count);
  // The whole text, items joined by CR LF.
  QString Text() const { return FItems.join(QStringLiteral("\r\n")); }

  // The stored form: byte-order mark (unless withBom is false), items joined by CR LF.
  QByteArray ToStoredBytes(bool withBom = true) const;
  // Replaces the items with those of stored bytes in any accepted form and
  // clears the modified flag. Empty bytes give an empty store.
  void LoadFromStoredBytes(const QByteArray& bytes);
  static QStringList ParseStoredBytes(const QByteArray& bytes);
  // As ParseStoredBytes, but false for bytes that are no store at all: a
  // byte-order mark followed by an odd number of bytes, or text holding
  // U+0000 (binary data).
  static bool TryParseStoredBytes(const QByteArray& bytes, QStringList& items);

  // When the text holds U+266A: removes every U+266A, turns every U+25D9 into
  // a carriage return and clears the modified flag. True when it changed.
  bool RepairGlyphs();

 private:
  QStringList FItems;
  bool FModified = false;
};

// Field to store and store to field, as every loader and saver moves them.
// Loading clears the modified flag; saving writes the stored form (the field
// must be in edit or insert state) and clears it. A memo column (the
// translated pages' TranslationProperties) holds the items as its text, one
// per line, CR LF between them.
void LoadStoreFromField(TPropertyStore& store, const zdb::TField& field);
void SaveStoreToField(TPropertyStore& store, zdb::TField& field, bool withBom = true);

// A page store whose item 0 is "N", "Y" or "Yes" is text; otherwise the field
// held an older rich-text document, which only the document reader can read.
bool IsTextPageStore(const TPropertyStore& store);

// A page store with 32 items or fewer is padded to 33 items; items 0 to 4 are
// set to "N" and 5 to 7 emptied only where they were appended, so values
// already stored keep their places. The other appended items hold one space
// (fillWithSpace, the page store on screen) or nothing. Sets the modified flag
// and returns true when it initialised the store.
bool InitialisePageStore(TPropertyStore& store, bool fillWithSpace);
// Before a topic's store is written back: item 29 becomes the row's ID and a
// store of 34 items or more keeps only items 0 to 32.
void PreparePageStoreForTopicSave(TPropertyStore& store, int pageId);
// A translation page store with fewer than 100 items gets 101 empty items
// appended, item 0 "TrProps", 5 to 7 empty and 100 "100". True when it did.
bool InitialiseTranslationPageStore(TPropertyStore& store);

}  // namespace zeruzi
