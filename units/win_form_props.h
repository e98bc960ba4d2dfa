// CWinFormProps: the form's 24 own properties (property number less 8), their
// defaults and archive layout, and the form's unit services other than creation.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_contract.h"
#include "unit_props.h"

// Own property indexes of the form (property number less 8).
enum FormProperty : int {
  FORM_CAPTION = 0,
  FORM_BORDER_STYLE = 1,
  FORM_BACK_COLOUR = 2,
  FORM_PICTURE = 3,
  FORM_PICTURE_MODE = 4,
  FORM_MUSIC = 5,
  FORM_MUSIC_MODE = 6,
  FORM_CONTROL_BOX = 7,
  FORM_MAX_BUTTON = 8,
  FORM_MIN_BUTTON = 9,
  FORM_START_STATE = 10,
  FORM_MOVABLE = 11,
  FORM_ICON = 12,
  FORM_ENTER_MOVES_FOCUS = 13,
  FORM_ESC_CLOSES = 14,
  FORM_F1_HELP = 15,
  FORM_HELP_FILE = 16,
  FORM_HELP_CONTEXT = 17,
  FORM_TASKBAR_BUTTON = 18,
  FORM_CLIENT_DRAG = 19,
  FORM_SHAPE = 20,
  FORM_TOPMOST = 21,
  FORM_KEEP_TITLE_ACTIVE = 22,
  FORM_CLASS_NAME = 23,
  kFormPropertyCount = 24,
};

constexpr int kFormPropsVersion = 6;
constexpr int kFormShapeMax = 29;

class CWinFormProps : public CUnitProps {
public:
  CWinFormProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_caption;
  int32_t m_borderStyle;
  COLORREF m_backColour;
  CByteBuffer m_picture;
  int32_t m_pictureMode;
  CByteBuffer m_music;
  int32_t m_musicMode;
  int32_t m_controlBox;
  int32_t m_maxButton;
  int32_t m_minButton;
  int32_t m_startState;
  int32_t m_movable;
  CByteBuffer m_icon;
  int32_t m_enterMovesFocus;
  int32_t m_escCloses;
  int32_t m_f1Help;
  CString m_helpFile;
  int32_t m_helpContext;
  int32_t m_taskbarButton;
  int32_t m_clientDrag;
  int32_t m_shape;
  int32_t m_topmost;
  int32_t m_keepTitleActive;
  CString m_className;
};

// The interface function (standard call, callee pops): the shared unit
// services from the form's property table, and UNIT_GET_ICON_DATA.
void* __stdcall WinFormGetInterface(int service);
HGLOBAL __stdcall WinFormGetIconData(const void* data, int length);
