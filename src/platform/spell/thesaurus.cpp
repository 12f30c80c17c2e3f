// thesaurus.cpp
//
// MyThes behind the thesaurus. The data file names its encoding on its
// first line; words go in and come out in it.
#include "platform/spell/thesaurus.h"

#include "platform/spell/spell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <mythes.hxx>

namespace zeruzi::spell {

// Constructor and destructor are defined here because the header only declares MyThes, and the
// unique_ptr needs the complete type to delete it.
TThesaurus::TThesaurus() = default;
TThesaurus::~TThesaurus() = default;

bool TThesaurus::Open(const QString& idx, const QString& dat) {
  // The old thesaurus is closed first, so a missing file leaves IsOpen false and Lookup returning
  // nothing.
  FThes.reset();
  if (!QFileInfo::exists(idx) || !QFileInfo::exists(dat)) return false;
  FThes = std::make_unique<MyThes>(QFile::encodeName(idx).constData(), QFile::encodeName(dat).constData());
  const char* enc = FThes->get_th_encoding();
  // A data file that yields no encoding name is read as UTF-8.
  FUtf8 = !enc || QByteArray(enc).toUpper().replace('-', "") == "UTF8";
  return true;
}

QList<TThesaurusMeaning> TThesaurus::Lookup(const QString& word) const {
  QList<TThesaurusMeaning> meanings;
  if (!FThes || word.trimmed().isEmpty()) return meanings;
  for (const QString& form : {word.trimmed(), word.trimmed().toLower()}) {
    const QByteArray bytes = FUtf8 ? form.toUtf8() : form.toLatin1();
    mentry* entries = nullptr;
    const int n = FThes->Lookup(bytes.constData(), int(bytes.size()), &entries);
    for (int i = 0; i < n; ++i) {
      const auto decode = [this](const char* s) { return FUtf8 ? QString::fromUtf8(s) : QString::fromLatin1(s); };
      TThesaurusMeaning meaning;
      meaning.Definition = entries[i].defn ? decode(entries[i].defn) : QString();
      for (int j = 0; j < entries[i].count; ++j) {
        const QString synonym = decode(entries[i].psyns[j]).trimmed();
        // The note is set aside for the comparison only: looking up "big" drops "Big (similar
        // term)", while other synonyms keep their notes.
        if (!synonym.isEmpty() && WordOf(synonym).compare(form, Qt::CaseInsensitive) != 0 &&
            !meaning.Synonyms.contains(synonym))
          meaning.Synonyms << synonym;
      }
      meanings << meaning;
    }
    // MyThes allocated the entries and frees them here; the meanings hold decoded copies.
    if (entries) FThes->CleanUpAfterLookup(&entries, n);
    // The lower-case form is tried only when the word as given has no meanings, so "House" falls
    // back to "house".
    if (!meanings.isEmpty()) break;
  }
  return meanings;
}

QString TThesaurus::WordOf(const QString& synonym) {
  // Matches a note at the end only: "large (similar term)" becomes "large", but brackets inside
  // the text stay.
  static const QRegularExpression note(QStringLiteral("\\s*\\([^)]*\\)\\s*$"));
  return QString(synonym).remove(note).trimmed();
}

bool TThesaurus::FindFiles(const QString& code, QString& idx, QString& dat, QStringList& lookedFor) {
  lookedFor.clear();
  if (code.isEmpty()) return false;
  for (const QString& folder : ThesaurusFolders()) {
    // Within a folder the "_v2" pair is preferred, but an earlier folder's plain pair still wins
    // over a later folder's "_v2". When nothing is found, idx and dat keep their values and
    // lookedFor lists each path tried.
    for (const QString& base : {QStringLiteral("th_") + code + QStringLiteral("_v2"), QStringLiteral("th_") + code}) {
      const QString i = QDir(folder).filePath(base + QStringLiteral(".idx"));
      const QString d = QDir(folder).filePath(base + QStringLiteral(".dat"));
      lookedFor << i << d;
      if (QFileInfo::exists(i) && QFileInfo::exists(d)) {
        idx = i;
        dat = d;
        return true;
      }
    }
  }
  return false;
}

}  // namespace zeruzi::spell
