// office_fixtures.h
//
// What the Office import tests build their documents from: a rectangle
// filled with #3060C0 drawn as a Windows metafile of 100 x 50 logical units,
// without its placeable header (as RTF holds it), and a project made from
// the program's template.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

namespace zeruzi::test {

inline QByteArray RectangleWmf() {
  QByteArray b;
  auto w16 = [&](int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
  auto w32 = [&](quint32 v) { w16(int(v & 0xFFFF)), w16(int(v >> 16)); };
  auto rec = [&](int fn, std::initializer_list<int> params) {
    w32(quint32(params.size() + 3));
    w16(fn);
    for (int p : params) w16(p);
  };
  // The header: type, size, version, file size (patched), objects, largest record, 0.
  w16(1), w16(9), w16(0x300), w32(0), w16(1), w32(7), w16(0);
  rec(0x020C, {50, 100});  // SetWindowExt
  rec(0x020B, {0, 0});     // SetWindowOrg
  w32(7), w16(0x02FC), w16(0), w32(0x00C06030), w16(0);  // CreateBrushIndirect, solid
  rec(0x012D, {0});                                     // SelectObject
  rec(0x041B, {50, 100, 0, 0});                         // Rectangle
  rec(0x0000, {});
  const quint32 words = quint32(b.size() / 2);
  for (int k = 0; k < 4; ++k) b[6 + k] = char((words >> (8 * k)) & 0xFF);
  return b;
}

// A project made from the template in folder (with its Images folder).
inline QString TemplateProject(const QString& folder) {
  QDir().mkpath(folder + QStringLiteral("/Images"));
  const QString path = folder + QStringLiteral("/p.mdb");
  EXPECT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), path));
  QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  return path;
}

}  // namespace zeruzi::test
