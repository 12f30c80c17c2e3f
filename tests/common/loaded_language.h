// loaded_language.h
//
// A language added to the open project and loaded as the main window loads
// one, without the window's views: what the compile tests of a translation
// start from.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "platform/db/connection.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"

namespace zeruzi::test {

inline void AddAndLoadLanguage(Tdm& module, const QString& language, const QString& lid) {
  struct TNoViews : TTrLanguageViews {
    void BeginLoading(const QString&) override {}
    void ShowNoLanguage() override {}
    void ShowLanguage(const QString&) override {}
  };
  TNewTrLanguage request;
  request.language = language;
  request.lid = lid;
  ASSERT_TRUE(AddTranslationLanguage(module, request).ok);
  TNoViews views;
  ASSERT_TRUE(LoadTranslationLanguage(module, language, views));
  ASSERT_TRUE(module.dbTr->Connected());
  module.mw.fldTrLanguage = language;
}

}  // namespace zeruzi::test
