// CDrawPanelProps: the drawing panel's seventeen own properties (property
// number less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "style_brush.h"
#include "unit_contract.h"
#include "unit_props.h"

enum DrawPanelProperty : int {
  PANEL_BORDER = 0,
  PANEL_BACK_COLOUR = 1,
  PANEL_PICTURE = 2,
  PANEL_PICTURE_MODE = 3,
  PANEL_AUTO_REDRAW = 4,
  PANEL_SCALE_MODE = 5,
  PANEL_PEN_STYLE = 6,
  PANEL_DRAW_MODE = 7,
  PANEL_PEN_WIDTH = 8,
  PANEL_PEN_COLOUR = 9,
  PANEL_BRUSH_STYLE = 10,
  PANEL_BRUSH_COLOUR = 11,
  PANEL_TEXT_COLOUR = 12,
  PANEL_TEXT_BACK_COLOUR = 13,
  PANEL_FONT = 14,
  PANEL_DRAW_WIDTH = 15,   // read only: the client width in the scale mode
  PANEL_DRAW_HEIGHT = 16,  // read only: the client height in the scale mode
  kDrawPanelPropertyCount = 17,
};

constexpr int kDrawPanelPropsVersion = 1;
constexpr int kHighestPanelBorder = 5;
constexpr int kHighestPanelPictureMode = 2;  // natural, tiled, fitted
constexpr int kHighestScaleMode = 5;         // pixels, 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch, twips

class CDrawPanelProps : public CUnitProps {
public:
  CDrawPanelProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_border;
  COLORREF m_backColour;      // COLOUR_DEFAULT: the button face
  CByteBuffer m_picture;      // picture file bytes
  int32_t m_pictureMode;
  int32_t m_autoRedraw;       // 1: drawing is kept in an off-screen bitmap
  int32_t m_scaleMode;
  int32_t m_penStyle;
  int32_t m_drawMode;
  int32_t m_penWidth;
  COLORREF m_penColour;
  int32_t m_brushStyle;       // CreateStyleBrush
  COLORREF m_brushColour;
  COLORREF m_textColour;
  COLORREF m_textBackColour;  // COLOUR_DEFAULT: none, text is drawn transparently
  CByteBuffer m_fontData;     // a 60-byte LOGFONTA, or empty for the default GUI font
  // What the designer reports as the drawing size; never archived.
  int32_t m_designWidth;
  int32_t m_designHeight;
};
