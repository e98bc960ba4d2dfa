// CLabelProps: the label's 21 own properties (property number less 8),
// their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_contract.h"
#include "unit_props.h"

enum LabelProperty : int {
  LABEL_CAPTION = 0,
  LABEL_EFFECT = 1,
  LABEL_BORDER = 2,
  LABEL_FRAME_WIDTH = 3,
  LABEL_FRAME_COLOUR1 = 4,  // 4, 5, 6
  LABEL_FONT = 7,
  LABEL_TEXT_COLOUR = 8,
  LABEL_BACK_COLOUR = 9,
  LABEL_PICTURE = 10,
  LABEL_PICTURE_MODE = 11,
  LABEL_GRADIENT_MODE = 12,
  LABEL_GRADIENT_COLOUR1 = 13,  // 13, 14, 15
  LABEL_HALIGN = 16,
  LABEL_WORD_WRAP = 17,
  LABEL_VALIGN = 18,
  LABEL_DATA_SOURCE = 19,
  LABEL_DATA_COLUMN = 20,
  kLabelPropertyCount = 21,
};

constexpr int kLabelPropsVersion = 2;
constexpr int kLabelBorderGradientFrame = 6;  // drawn by the label, no system edge
constexpr int32_t kLabelMinFrameWidth = 5;

class CLabelProps : public CUnitProps {
public:
  CLabelProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_caption;
  int32_t m_effect;       // 0 none, 1-3 the copies drawn under the text
  int32_t m_border;       // 0-5 system borders, 6 gradient frame
  int32_t m_frameWidth;   // pixels
  // COLOUR_DEFAULT: the colour is not used.
  COLORREF m_frameColour1, m_frameColour2, m_frameColour3;
  CByteBuffer m_font;
  COLORREF m_textColour;
  COLORREF m_backColour;
  CByteBuffer m_picture;
  int32_t m_pictureMode;  // PictureDisplayMode
  int32_t m_gradientMode;  // 0 none, 1-8 the gradient modes
  COLORREF m_gradientColour1, m_gradientColour2, m_gradientColour3;
  int32_t m_hAlign;       // 0 left, 1 centre, 2 right
  int32_t m_wordWrap;
  int32_t m_vAlign;       // 0 top, 1 centre, 2 bottom
  CString m_dataSource;
  CString m_dataColumn;
};
