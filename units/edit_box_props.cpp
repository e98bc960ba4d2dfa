// The edit box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "edit_box_props.h"

void CEditBoxProps::Reset() {
  m_content.Empty();
  m_border = 1;
  m_textColour = 0;
  m_backColour = 0xFFFFFF;
  m_font.Free();
  m_hideSelection = 1;
  m_maxLength = 0;
  m_multiLine = 0;
  m_scrollBars = 0;
  m_alignment = 0;
  m_inputMode = EDIT_MODE_NORMAL;
  m_passwordChar[0] = '*';
  m_passwordChar[1] = 0;
  m_case = 0;
  m_spinMode = EDIT_SPIN_NONE;
  m_spinLower = 0;
  m_spinUpper = 100;
  m_selectionStart = 0;
  m_selectionLength = 0;
  m_dataSource.Empty();
  m_dataColumn.Empty();
  m_passwordInput.Empty();
  m_selectionInput.Empty();
}

// Archive layout: version; border, text colour, background colour, hide the
// selection, maximum length, multi-line, scroll bars, alignment, input mode;
// the password character as a 16-bit value (its byte, then 0); case, spin
// mode, spin lower and upper bound, selection start and length; the font
// data; the content; from version 2 the data source and data column.
int CEditBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kEditBoxPropsVersion, [&](int version) {
    ExchangeWord(ar, m_border);
    ExchangeWord(ar, m_textColour);
    ExchangeWord(ar, m_backColour);
    ExchangeWord(ar, m_hideSelection);
    ExchangeWord(ar, m_maxLength);
    ExchangeWord(ar, m_multiLine);
    ExchangeWord(ar, m_scrollBars);
    ExchangeWord(ar, m_alignment);
    ExchangeBoundedWord(ar, m_inputMode, 0, static_cast<int32_t>(EDIT_MODE_DATE_TIME));
    if (ar.IsStoring()) {
      ar << static_cast<WORD>(static_cast<BYTE>(m_passwordChar[0]));
    } else {
      WORD c = 0;
      ar >> c;
      m_passwordChar[0] = static_cast<char>(c & 0xFF);
      m_passwordChar[1] = 0;
    }
    ExchangeWord(ar, m_case);
    ExchangeBoundedWord(ar, m_spinMode, 0, static_cast<int32_t>(EDIT_SPIN_EVENT));
    ExchangeWord(ar, m_spinLower);
    ExchangeWord(ar, m_spinUpper);
    ExchangeWord(ar, m_selectionStart);
    ExchangeWord(ar, m_selectionLength);
    SerializeFontData(m_font, ar);
    SerializeText(m_content, ar);
    if (version < 2) return;
    SerializeText(m_dataSource, ar);
    SerializeText(m_dataColumn, ar);
  });
}
