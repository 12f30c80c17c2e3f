// variable_marker_style.h
//
// Insert Variable puts a marker into a page as a text item of its own, in a
// text style named "Variable" that the editor shows apart (a user variable
// blue on yellow). That look belongs to the editor only: the value put in
// its place in a compiled page takes the style of the text around it.
#pragma once

namespace zeruzi {

namespace rv {
class TCustomRVData;
class TRVStyle;
}  // namespace rv

// The text style for the value of the marker that spans the items startItem
// to endItem of data: when the first of them is in the marker style, the
// style of the text before it in its paragraph, else of the text after it,
// else the normal style 0; -1 when the marker is not in the marker style (it
// then keeps its own).
int TextStyleAroundMarker(const rv::TCustomRVData& data, const rv::TRVStyle* style, int startItem, int endItem);

}  // namespace zeruzi
