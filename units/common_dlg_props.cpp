// The common dialog's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "common_dlg_props.h"

void CCommonDlgProps::Reset() {
  m_kind = DLG_OPEN_FILE;
  m_title.Empty();
  m_fileName.Empty();
  m_filter.Empty();
  m_filterIndex = 0;
  m_initialDir.Empty();
  m_defaultExt.Empty();
  m_createPrompt = 0;
  m_fileMustExist = 1;
  m_overwritePrompt = 1;
  m_pathMustExist = 1;
  m_noChangeDir = 0;
  m_fontColour = 0;
  m_bold = 0;
  m_italic = 0;
  m_strikeOut = 0;
  m_underline = 0;
  m_faceName.Empty();
  m_pointSize = 0;
  m_helpFile.Empty();
  m_helpCommand = 0;
  m_helpContext = 0;
}

// Archive layout: version; kind, initial filter, the five file switches,
// font colour, bold, italic, strike-out, underline, point size, help
// command, help context; then the texts: title, file name, filter, initial
// directory, default extension, face name, help file.
int CCommonDlgProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kCommonDlgPropsVersion, [&](int) {
    ExchangeBoundedWord(ar, m_kind, 0, kHighestDlgKind);
    ExchangeWord(ar, m_filterIndex);
    for (int32_t* flag : {&m_createPrompt, &m_fileMustExist, &m_overwritePrompt, &m_pathMustExist, &m_noChangeDir})
      ExchangeWord(ar, *flag);
    ExchangeWord(ar, m_fontColour);
    for (int32_t* flag : {&m_bold, &m_italic, &m_strikeOut, &m_underline}) ExchangeWord(ar, *flag);
    ExchangeWord(ar, m_pointSize);
    ExchangeBoundedWord(ar, m_helpCommand, 0, kHighestHelpCommand);
    ExchangeWord(ar, m_helpContext);
    for (CString* text : {&m_title, &m_fileName, &m_filter, &m_initialDir, &m_defaultExt, &m_faceName, &m_helpFile})
      SerializeText(*text, ar);
  });
}
