// chm_file.h
//
// A compiled help file as a reader meets it, through chmlib: the names of its
// members and the bytes of one member. Header only, for binaries that link
// Zeruzi::chm.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chm_lib.h>

#include <set>

namespace zeruzi::test {

class TChmFile {
 public:
  explicit TChmFile(const QString& file) : chm_(chm_open(QFile::encodeName(file).constData())) {
    if (!chm_) return;
    chm_enumerate(
        chm_, CHM_ENUMERATE_ALL,
        [](chmFile*, chmUnitInfo* unit, void* context) {
          static_cast<std::set<QString>*>(context)->insert(QString::fromUtf8(unit->path));
          return CHM_ENUMERATOR_CONTINUE;
        },
        &entries_);
  }
  ~TChmFile() {
    if (chm_) chm_close(chm_);
  }
  TChmFile(const TChmFile&) = delete;
  TChmFile& operator=(const TChmFile&) = delete;

  bool Open() const { return chm_ != nullptr; }
  // Member paths as chmlib gives them ("/Welcome.html").
  const std::set<QString>& Entries() const { return entries_; }
  bool Has(const QString& member) const { return entries_.count(member) > 0; }
  // The bytes of member ("/Welcome.html"); empty when it is not there.
  QByteArray Read(const QString& member) const {
    QByteArray data;
    chmUnitInfo unit;
    if (!chm_ || chm_resolve_object(chm_, member.toUtf8().constData(), &unit) != CHM_RESOLVE_SUCCESS) return data;
    data.resize(qsizetype(unit.length));
    data.resize(qsizetype(chm_retrieve_object(chm_, &unit, reinterpret_cast<unsigned char*>(data.data()), 0, unit.length)));
    return data;
  }

 private:
  chmFile* chm_ = nullptr;
  std::set<QString> entries_;
};

}  // namespace zeruzi::test
