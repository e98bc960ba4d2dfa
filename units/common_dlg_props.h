// CCommonDlgProps: the common dialog's 22 own properties (property number
// less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>
#include <initializer_list>

#include "cstring.h"
#include "unit_props.h"

enum CommonDlgProperty : int {
  DLG_KIND = 0,  // CommonDlgKind
  DLG_TITLE = 1,
  DLG_FILE_NAME = 2,  // the initial name, and the chosen path
  DLG_FILTER = 3,     // description|pattern|... pairs
  DLG_FILTER_INDEX = 4,  // 0-based pair
  DLG_INITIAL_DIR = 5,
  DLG_DEFAULT_EXT = 6,
  DLG_CREATE_PROMPT = 7,
  DLG_FILE_MUST_EXIST = 8,
  DLG_OVERWRITE_PROMPT = 9,
  DLG_PATH_MUST_EXIST = 10,
  DLG_NO_CHANGE_DIR = 11,
  DLG_FONT_COLOUR = 12,
  DLG_BOLD = 13,
  DLG_ITALIC = 14,
  DLG_STRIKE_OUT = 15,
  DLG_UNDERLINE = 16,
  DLG_FACE_NAME = 17,
  DLG_POINT_SIZE = 18,  // 0: not given
  DLG_HELP_FILE = 19,   // empty: the program's file with the extension "hlp"
  DLG_HELP_COMMAND = 20,  // HelpCommand
  DLG_HELP_CONTEXT = 21,
  kCommonDlgPropertyCount = 22,
};

enum CommonDlgKind : int { DLG_OPEN_FILE = 0, DLG_SAVE_FILE = 1, DLG_FONT = 2, DLG_HELP = 3 };
constexpr int kHighestDlgKind = DLG_HELP;
// Contents, topic, pop-up topic, force the file, help on help, quit help.
constexpr int kHighestHelpCommand = 5;

constexpr int kCommonDlgPropsVersion = 1;

class CCommonDlgProps : public CUnitProps {
public:
  CCommonDlgProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_kind;
  CString m_title;
  CString m_fileName;
  CString m_filter;
  int32_t m_filterIndex;
  CString m_initialDir;
  CString m_defaultExt;
  int32_t m_createPrompt;
  int32_t m_fileMustExist;
  int32_t m_overwritePrompt;
  int32_t m_pathMustExist;
  int32_t m_noChangeDir;
  COLORREF m_fontColour;
  int32_t m_bold;
  int32_t m_italic;
  int32_t m_strikeOut;
  int32_t m_underline;
  CString m_faceName;
  int32_t m_pointSize;
  CString m_helpFile;
  int32_t m_helpCommand;
  int32_t m_helpContext;
};
