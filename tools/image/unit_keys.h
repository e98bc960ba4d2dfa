// The keys of the unit statements that name their unit's properties one
// by one (label, picbox): each key, the field it sets and so the kind of
// value it takes (a number, a quoted text, or bytes from file "…").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "unit_properties.h"

namespace kobuild {

template <class P>
struct UnitKey {
  std::string_view name;
  std::variant<int32_t P::*, uint32_t P::*, std::string P::*, Bytes P::*> field;
};

inline const UnitKey<LabelProperties> kLabelKeys[] = {
    {"caption", &LabelProperties::caption},
    {"effect", &LabelProperties::effect},
    {"border", &LabelProperties::border},
    {"frame-width", &LabelProperties::frameWidth},
    {"frame-colour1", &LabelProperties::frameColour1},
    {"frame-colour2", &LabelProperties::frameColour2},
    {"frame-colour3", &LabelProperties::frameColour3},
    {"font", &LabelProperties::font},
    {"text-colour", &LabelProperties::textColour},
    {"back", &LabelProperties::backColour},
    {"picture", &LabelProperties::picture},
    {"picture-mode", &LabelProperties::pictureMode},
    {"gradient", &LabelProperties::gradientMode},
    {"gradient-colour1", &LabelProperties::gradientColour1},
    {"gradient-colour2", &LabelProperties::gradientColour2},
    {"gradient-colour3", &LabelProperties::gradientColour3},
    {"align", &LabelProperties::hAlign},
    {"wrap", &LabelProperties::wordWrap},
    {"valign", &LabelProperties::vAlign},
    {"data-source", &LabelProperties::dataSource},
    {"data-column", &LabelProperties::dataColumn},
};

inline const UnitKey<PicBoxProperties> kPicBoxKeys[] = {
    {"border", &PicBoxProperties::border},
    {"back", &PicBoxProperties::backColour},
    {"picture", &PicBoxProperties::picture},
    {"layout", &PicBoxProperties::layout},
    {"animate", &PicBoxProperties::animate},
    {"data-source", &PicBoxProperties::dataSource},
    {"data-column", &PicBoxProperties::dataColumn},
};

// The keys, blank-separated, for error messages.
template <class P, size_t N>
std::string KeyList(const UnitKey<P> (&keys)[N]) {
  std::string list;
  for (const UnitKey<P>& key : keys) list += (list.empty() ? "" : ", ") + std::string(key.name);
  return list;
}

}  // namespace kobuild
