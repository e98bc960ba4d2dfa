// Combo box and list box records with every field changed from its default,
// for the archive tests and for kobuild's statements, which must write the
// same bytes.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

#include "combo_box_props.h"
#include "list_box_props.h"

namespace kotest {
inline std::string ChangedListFont() {
  LOGFONTA font{};
  font.lfHeight = -14;
  std::strcpy(font.lfFaceName, "宋体");
  return std::string(reinterpret_cast<const char*>(&font), sizeof font);
}
// The words 7 and 8.
inline const std::string kChangedListData("\x07\0\0\0\x08\0\0\0", 8);
constexpr COLORREF kChangedListText = 0x112233, kChangedListBack = 0x445566;

// The fields both records have.
template <class Props>
void ChangeLookFields(Props& p) {
  std::string font = ChangedListFont();
  p.m_textColour = kChangedListText;
  p.m_backColour = kChangedListBack;
  p.m_font.Append(font.data(), 60);
}
template <class Props>
void ChangeListFields(Props& p) {
  p.m_items.Add("甲");
  p.m_items.Add("bb");
  p.m_itemData.Append(kChangedListData.data(), 8);
  p.m_dataSource = "源";
  p.m_dataColumn = "列";
  p.m_bindingOption = 1;
}

inline void ChangeEveryField(CComboBoxProps& p) {
  p.m_kind = 2;
  p.m_text = "文本";
  p.m_maxLength = 50;
  p.m_selStart = 1;
  p.m_selLength = 2;
  p.m_sorted = 1;
  p.m_rowSpacing = 4;
  ChangeLookFields(p);
  p.m_currentItem = 1;
  ChangeListFields(p);
}

inline void ChangeEveryField(CListBoxProps& p) {
  p.m_border = 4;
  p.m_sorted = 1;
  p.m_multiColumn = 1;
  p.m_rowSpacing = 6;
  ChangeLookFields(p);
  p.m_multipleSelection = 1;
  p.m_currentItem = 0;
  ChangeListFields(p);
}
}  // namespace kotest
