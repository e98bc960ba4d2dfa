// CShapeBoxProps: the shape box's seven own properties (property number less
// 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "unit_contract.h"
#include "unit_props.h"

enum ShapeBoxProperty : int {
  SHAPE_BACK_COLOUR = 0,
  SHAPE_SHAPE = 1,
  SHAPE_OUTLINE_3D = 2,
  SHAPE_LINE_STYLE = 3,
  SHAPE_LINE_WIDTH = 4,
  SHAPE_LINE_COLOUR = 5,
  SHAPE_FILL_COLOUR = 6,
  kShapeBoxPropertyCount = 7,
};

// The shapes (property SHAPE_SHAPE).
enum ShapeKind : int {
  SHAPE_RECTANGLE = 0,
  SHAPE_SQUARE = 1,
  SHAPE_ELLIPSE = 2,
  SHAPE_CIRCLE = 3,
  SHAPE_ROUND_RECT = 4,
  SHAPE_ROUND_SQUARE = 5,
  SHAPE_HLINE = 6,
  SHAPE_VLINE = 7,
};

constexpr int kShapeBoxPropsVersion = 1;
// The widest line a loaded record keeps: no wider than a unit may be (its
// size is bounded by the same figure), so painting stays bounded; a width
// below 0 is 0, as the setter stores it.
constexpr int32_t kMaxLineWidth = 32627;

class CShapeBoxProps : public CUnitProps {
public:
  CShapeBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  COLORREF m_backColour;
  int32_t m_shape;
  int32_t m_outline3d;
  int32_t m_lineStyle;
  int32_t m_lineWidth;
  COLORREF m_lineColour;
  COLORREF m_fillColour;  // COLOUR_DEFAULT: no fill
};
