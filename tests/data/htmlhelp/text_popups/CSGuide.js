popFont="Tahoma,8"
popup_pop_quotes="He said 'yes' in Quotes \\ <\/script>"
popup_PopCyr="Текст окна Всплывающее"
popup_PopEmpty=""
