// The property data of a window's own record as the compiler writes it for
// the form: the form's property archive at version 6 (version, the scalar
// fields, the class name, the picture, icon and music bytes, then the
// caption and the help file).
#pragma once
#include <cstdint>
#include <string>

#include "byte_writer.h"

namespace kobuild {

struct FormProperties {
  std::string caption;
  int32_t borderStyle = 2;   // 0 none .. 6 fixed with client edge
  uint32_t backColour = 0xFF000000;
  int32_t pictureMode = 1;
  int32_t musicMode = 0;
  int32_t controlBox = 1;
  int32_t maxButton = 0;
  int32_t minButton = 1;
  int32_t startState = 1;    // 0 normal, 1 centred, 2 minimised, 3 maximised
  int32_t movable = 1;
  int32_t enterMovesFocus = 0;
  int32_t escCloses = 1;
  int32_t f1Help = 0;
  std::string helpFile;
  int32_t helpContext = 0;
  int32_t taskbarButton = 1;
  int32_t clientDrag = 0;
  int32_t shape = 0;
  int32_t topmost = 0;
  int32_t keepTitleActive = 0;
  std::string className;
  Bytes picture, icon, music;
};

Bytes FormPropertyBytes(const FormProperties& form);

}  // namespace kobuild
