// plain_link_style.cpp
#include "compile/plain_link_style.h"

namespace zeruzi {

int PlainLinkTextStyle(rv::TRVStyle& style, int linkStyleNo, std::map<int, int>& made) {
  auto plain = made.find(linkStyleNo);
  if (plain == made.end()) {
    rv::TFontInfo font = style.TextStyles.value(linkStyleNo);
    font.Jump = false;
    font.Standard = false;
    font.Color = rv::clBlack;
    font.HoverColor = rv::clNone;
    // Clears the underline bit alone; bold and italic stay.
    font.Style = quint8(font.Style & ~rv::fsUnderline);
    const int equal = style.FindTextStyle(font, rv::rvscFull);
    // A negative result means no equal style exists, and only then is one added. Remembered
    // numbers hold only while styles keep their positions.
    plain = made.emplace(linkStyleNo, equal >= 0 ? equal : style.AddTextStyle(font)).first;
  }
  return plain->second;
}

}  // namespace zeruzi
