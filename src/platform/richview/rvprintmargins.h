// rvprintmargins.h
//
// The page margins and options of a printed document: what the printing
// component lays pages out with and what the rich-text XML form stores with a
// document. Plain data, so the XML form needs nothing of printing itself.
#pragma once

namespace zeruzi::rv {

struct TRVPrintMargins {
  double LeftMarginMM = 20, RightMarginMM = 20, TopMarginMM = 20, BottomMarginMM = 20, HeaderYMM = 10,
         FooterYMM = 10;
  bool MirrorMargins = false, PreviewCorrection = true, TransparentBackground = true, ClipMargins = false;
};

}  // namespace zeruzi::rv
