// rv_document_pager.h
//
// The document pager over the rich-text printing component: pagination by
// its layout mirror, pages drawn by DrawPage.
#pragma once

#include "output/document/document_pager.h"

namespace zeruzi {

std::unique_ptr<TDocumentPager> NewRichViewDocumentPager();

}  // namespace zeruzi
