// The property data of the core library's simpler units as the compiler
// writes it: each unit's property archive at its current version.
#pragma once
#include <cstdint>
#include <string>

#include "byte_writer.h"

namespace kobuild {

constexpr uint32_t kColourDefault = 0xFF000000;

struct ButtonProperties {
  std::string caption = "按钮";
  int32_t isDefault = 0;  // 1: the default push button
  int32_t hAlign = 1;     // 0 left, 1 centre, 2 right
  int32_t vAlign = 1;     // 0 top, 1 centre, 2 bottom
  Bytes picture, font;
};
Bytes ButtonPropertyBytes(const ButtonProperties& button);

struct ShapeBoxProperties {
  uint32_t backColour = kColourDefault;
  int32_t shape = 0;      // 0 rectangle .. 7 vertical line
  int32_t outline3d = 0;
  int32_t lineStyle = 1;
  int32_t lineWidth = 1;
  uint32_t lineColour = 0;
  uint32_t fillColour = kColourDefault;
};
Bytes ShapeBoxPropertyBytes(const ShapeBoxProperties& shape);

struct LabelProperties {
  std::string caption = "标签";
  int32_t effect = 0;
  int32_t border = 0;
  int32_t frameWidth = 8;
  uint32_t frameColour1 = 0x808080, frameColour2 = 0xFFFFFF, frameColour3 = 0x808080;
  Bytes font;
  uint32_t textColour = 0;
  uint32_t backColour = kColourDefault;
  Bytes picture;
  int32_t pictureMode = 1;  // 0 natural, 1 tiled, 2 fitted
  int32_t gradientMode = 0;
  uint32_t gradientColour1 = 0x808080, gradientColour2 = 0xFFFFFF, gradientColour3 = 0x808080;
  int32_t hAlign = 0;
  int32_t wordWrap = 0;
  int32_t vAlign = 1;
  std::string dataSource, dataColumn;
};
Bytes LabelPropertyBytes(const LabelProperties& label);

struct PicBoxProperties {
  int32_t border = 0;
  uint32_t backColour = kColourDefault;
  Bytes picture;
  int32_t layout = 0;  // 0 natural, 1 stretched, 2 fitted
  int32_t animate = 1;
  std::string dataSource, dataColumn;
};
Bytes PicBoxPropertyBytes(const PicBoxProperties& picbox);
struct HyperLinkerProperties {
  HyperLinkerProperties();  // the hover colour is the system highlight colour
  std::string caption, email, web;
  int32_t linkKind = 0;  // 0 e-mail address, 1 web address
  uint32_t linkColour = 0xFF0000, visitedColour = 0x80, hoverColour, backColour = kColourDefault;
  int32_t border = 0;  // 0-5
  Bytes font;
};
Bytes HyperLinkerPropertyBytes(const HyperLinkerProperties& link);

struct PicButtonProperties {
  int32_t mode = 0;  // 0 push button, 1 toggle button
  int32_t pushed = 0;
  Bytes normal, hover, pressed, disabled;
  uint32_t transparent = kColourDefault;  // the default: no colour is transparent
};
Bytes PicButtonPropertyBytes(const PicButtonProperties& button);

}  // namespace kobuild
