// The property data of the check box, the radio box and the colour picker as
// the compiler writes it (the newest record versions).
#pragma once
#include <cstdint>
#include <string>

#include "byte_writer.h"
#include "unit_properties.h"

namespace kobuild {

// The check box and the radio box share every field but the binding.
struct TwoStateProperties {
  explicit TwoStateProperties(std::string defaultCaption) : caption(std::move(defaultCaption)) {}
  Bytes picture;
  int32_t pushLike = 0, flat = 0, leftText = 0, hAlign = 0, vAlign = 1;
  uint32_t textColour = 0, backColour = kColourDefault;
  Bytes font;
  int32_t checked = 0;
  std::string caption;
  std::string dataSource, dataColumn;  // the check box only
};
struct CheckBoxProperties : TwoStateProperties {
  CheckBoxProperties() : TwoStateProperties("选择框") {}
};
struct RadioBoxProperties : TwoStateProperties {
  RadioBoxProperties() : TwoStateProperties("单选框") {}
};
Bytes CheckBoxPropertyBytes(const CheckBoxProperties& box);
Bytes RadioBoxPropertyBytes(const RadioBoxProperties& box);

struct ColourPickerProperties {
  uint32_t colour = 0;
  int32_t transparentAllowed = 0;
};
Bytes ColourPickerPropertyBytes(const ColourPickerProperties& picker);

}  // namespace kobuild
