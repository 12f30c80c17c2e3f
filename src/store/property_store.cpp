// property_store.cpp
//
// The numbered property stores and their stored form. Items are never cut or
// wrapped: the old "line width 255" of the text export only ever applied to
// separator lines, which a store does not hold.
#include "store/property_store.h"

#include "platform/db/field.h"
#include "platform/sys/codepage.h"
#include "store/property_indexes.h"

namespace zeruzi {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// BOM-less UTF-16LE is told from 8-bit text by the zero high bytes of ASCII
// characters: 8-bit text never holds a zero byte.
bool LooksLikeUtf16Le(const QByteArray& bytes) {
  // One zero high byte is enough, and a line end supplies it: CR LF is stored as 0D 00 0A 00, so
  // items in a non-Latin script are recognised once a line end stands between them.
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return false;
  for (qsizetype i = 1; i < bytes.size(); i += 2) {
    if (bytes[i] == '\0') return true;
  }
  return false;
}

QStringList SplitLines(const QString& text) {
  // Splitting an empty text would give one empty item, but an empty store must have none. Only one
  // trailing line end is dropped: "A\r\n\r\n" gives "A" and an empty item.
  if (text.isEmpty()) return {};
  QString normal = text;
  normal.replace(kCrLf, QStringLiteral("\n"));
  QStringList lines = normal.split(u'\n');
  // A line end after the last item starts no further item.
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

// An index past the end reads as empty, so a short store gives the same answer as one whose item
// was never filled in.
QString TPropertyStore::Item(int index) const {
  if (index < 0 || index >= FItems.size()) return {};
  return FItems.at(index);
}

// Missing items before index are added empty: setting item 29 in a store of 5 makes it 30 long.
// The store counts as modified even when the text is unchanged.
void TPropertyStore::SetItem(int index, const QString& text) {
  if (index < 0) return;
  while (FItems.size() <= index) FItems.append(QString());
  FItems[index] = text;
  FModified = true;
}

// Leaves the modified flag alone, so a caller that needs the cut saved must set it by other means.
void TPropertyStore::TrimTo(int count) {
  if (count >= 0 && FItems.size() > count) FItems.resize(count);
}

QByteArray TPropertyStore::ToStoredBytes(bool withBom) const {
  const QString text = Text();
  QByteArray out;
  out.reserve(text.size() * 2 + 2);
  if (withBom) out.append("\xFF\xFE", 2);
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    out.append(char(u & 0xFF));
    out.append(char(u >> 8));
  }
  return out;
}

QStringList TPropertyStore::ParseStoredBytes(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  QString text;
  const auto fromUtf16 = [](const char* data, qsizetype size) {
    QString s(size / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < size / 2; ++i) {
      // The quint8 casts matter where char is signed: a byte such as 0xE9 would otherwise be
      // sign-extended and overwrite the high byte.
      s[i] = QChar(char16_t(quint8(data[2 * i]) | (quint8(data[2 * i + 1]) << 8)));
    }
    return s;
  };
  // The mark is tested first and skipped, or it would end up as a character in the first item.
  if (bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xFE) {
    text = fromUtf16(bytes.constData() + 2, bytes.size() - 2);
  } else if (LooksLikeUtf16Le(bytes)) {
    text = fromUtf16(bytes.constData(), bytes.size());
  } else {
    text = AnsiToWide(bytes);
  }
  return SplitLines(text);
}

bool TPropertyStore::TryParseStoredBytes(const QByteArray& bytes, QStringList& items) {
  const bool bom = bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xFE;
  if (bom && bytes.size() % 2 != 0) return false;
  // items is already overwritten when a zero character makes the result false, so callers must not
  // use it then.
  items = ParseStoredBytes(bytes);
  for (const QString& item : items) {
    if (item.contains(QChar(u'\0'))) return false;
  }
  return true;
}

void TPropertyStore::LoadFromStoredBytes(const QByteArray& bytes) {
  FItems = ParseStoredBytes(bytes);
  FModified = false;
}

// U+266A and U+25D9 are how code page 437 shows the bytes 0D and 0A, so a line break inside an
// item turns back into a single CR. U+25D9 is replaced only if some item holds U+266A. The
// modified flag ends up cleared, so only the return value tells of the change.
bool TPropertyStore::RepairGlyphs() {
  const QChar note(0x266A);
  bool found = false;
  for (const QString& item : FItems) {
    if (item.contains(note)) {
      found = true;
      break;
    }
  }
  if (!found) return false;
  for (QString& item : FItems) {
    item.remove(note);
    item.replace(QChar(0x25D9), QChar(u'\r'));
  }
  FModified = false;
  return true;
}

namespace {

// Memo columns hold text, not bytes: the items travel as the text itself.
bool IsTextField(const zdb::TField& field) {
  return field.DataType() == zdb::FieldKind::WideMemo || field.DataType() == zdb::FieldKind::WideString;
}

}  // namespace

void LoadStoreFromField(TPropertyStore& store, const zdb::TField& field) {
  if (IsTextField(field)) {
    store.SetItems(SplitLines(field.AsString()));
    store.SetModified(false);
    return;
  }
  store.LoadFromStoredBytes(field.IsNull() ? QByteArray() : field.AsBytes());
}

// withBom has no effect on a text column.
void SaveStoreToField(TPropertyStore& store, zdb::TField& field, bool withBom) {
  if (IsTextField(field)) {
    field.SetAsString(store.Text());
  } else {
    field.SetAsBytes(store.ToStoredBytes(withBom));
  }
  store.SetModified(false);
}

bool IsTextPageStore(const TPropertyStore& store) {
  const QString first = store.Item(PageProp::TextMark);
  return first == u"N" || first == u"Y" || first == u"Yes";
}

// Existing items stay and only the missing tail is filled: an empty store gets "N" in 0 to 4,
// empty text in 5 to 7, and a space or empty text in 8 to 32.
bool InitialisePageStore(TPropertyStore& store, bool fillWithSpace) {
  const int had = store.Count();
  if (had > PageProp::Count - 1) return false;
  QStringList items = store.Items();
  while (items.size() < PageProp::Count) {
    const int index = int(items.size());
    if (index <= PageProp::Created4) items.append(QStringLiteral("N"));
    else if (index <= PageProp::WinHelpEntryMacro) items.append(QString());
    else items.append(fillWithSpace ? QStringLiteral(" ") : QString());
  }
  store.SetItems(items);
  store.SetModified(true);
  return true;
}

void PreparePageStoreForTopicSave(TPropertyStore& store, int pageId) {
  // This also marks the store modified, and PageID (29) lies below the 33 items kept by the trim.
  store.SetItem(PageProp::PageID, QString::number(pageId));
  store.TrimTo(PageProp::Count);
}

bool InitialiseTranslationPageStore(TPropertyStore& store) {
  if (store.Count() >= TrPageProp::EndMark) return false;
  QStringList items = store.Items();
  // Appends 101 items whatever is there, so 3 items become 104 and the fixed indexes below, up to
  // 100, exist.
  for (int i = 0; i < TrPageProp::Count; ++i) items.append(QString());
  items[TrPageProp::Mark] = QStringLiteral("TrProps");
  items[TrPageProp::Emptied5] = QString();
  items[TrPageProp::Emptied6] = QString();
  items[TrPageProp::Emptied7] = QString();
  items[TrPageProp::EndMark] = QStringLiteral("100");
  store.SetItems(items);
  store.SetModified(true);
  return true;
}

}  // namespace zeruzi
