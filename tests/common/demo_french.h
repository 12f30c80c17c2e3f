// demo_french.h
//
// The French translation the translation window tests start from: the
// French the demo comes with removed through the program's delete-language
// routine (and the window left with no language), then French (0x040c)
// added anew to the demo project open in the window, only the topics
// "Welcome to Zeruzi" (1), the heading "Writing your help" (2) and "Writing
// pages" (3) kept, all red with "FR " before their titles. prepare may change
// the language's database further (its rows and counters) before the window
// loads the language.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <functional>

#include "platform/db/connection.h"
#include "store/tq_dm.h"
#include "platform/db/locatew.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_delete.h"

namespace zeruzi::test {

// The language database's path; empty (with a test failure) when the
// language could not be added.
inline void RemoveShippedFrench(Tdm& dm) {
  if (!zdb::LocateW(*dm.db, *dm.dsFind, QStringLiteral("TranslatedProject"), QStringLiteral("TrLanguage"),
                    QStringLiteral("French")))
    return;
  const QString current = dm.mw.fldTrLanguage;
  EXPECT_TRUE(DeleteTrLanguage(dm, QStringLiteral("French"), current));
  if (current == QStringLiteral("French")) {
    dm.mw.fldTrLanguage.clear();
    if (dm.Hooks.LoadTranslationLanguage) dm.Hooks.LoadTranslationLanguage(QString());
  }
}

inline QString AddDemoFrench(Tdm& dm, const std::function<void(zdb::TADOConnection&)>& prepare = {}) {
  RemoveShippedFrench(dm);
  TNewTrLanguage request;
  request.language = QStringLiteral("French");
  request.lid = QStringLiteral("0x040c");
  const TTrAddResult added = AddTranslationLanguage(dm, request);
  EXPECT_TRUE(added.ok) << added.message.toStdString();
  if (!added.ok) return {};
  {
    zdb::TADOConnection c(nullptr, QStringLiteral("prepare"));
    c.Open(added.databasePath);
    c.Execute(QStringLiteral("DELETE FROM TranslatedTopics WHERE ID NOT IN (1, 2, 3)"));
    c.Execute(QStringLiteral("UPDATE TranslatedTopics SET StatusIndex = 0, TranslatedTitle = 'FR ' || OriginalTitle"));
    c.Execute(QStringLiteral("UPDATE TranslatedStatus SET TopicsR = 3, TopicsA = 0, TopicsG = 0"));
    if (prepare) prepare(c);
    c.Close();
  }
  dm.mw.fldTrLanguage = request.language;
  dm.Hooks.LoadTranslationLanguage(request.language);
  return added.databasePath;
}

}  // namespace zeruzi::test
