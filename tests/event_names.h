// Names of the events units and forms raise, for sequence printouts.
#pragma once
#include <cstdint>
#include <iterator>
#include <string>

#include "unit_contract.h"

namespace kotest {
// The common events (negative indexes) by name; a unit's own events by number.
inline std::string UnitEventName(uint32_t what) {
  static const char* const common[] = {"LButtonDown", "LButtonUp", "DoubleClick", "RButtonDown",
                                       "RButtonUp",   "MouseMove", "GotFocus",    "LostFocus",
                                       "KeyDown",     "KeyUp",     "Char",        "MouseWheel"};
  static_assert(std::size(common) == -EVENT_MOUSE_WHEEL);
  auto index = static_cast<int32_t>(what);
  if (index < 0 && -index <= static_cast<int32_t>(std::size(common))) return common[-index - 1];
  return "event " + std::to_string(index);
}

// The form's own events by name, then the common ones.
inline std::string FormEventName(uint32_t what) {
  static const char* const own[] = {"Created",   "QueryClose",     "Destroyed", "Moved", "Resized",
                                    "Activated", "Deactivated",    "Idle",      "FirstActivated",
                                    "Tray",      "Shown",          "Hidden",    "CloseRequest"};
  static_assert(std::size(own) == EVENT_FORM_CLOSE_REQUEST + 1);
  if (what < std::size(own)) return own[what];
  return UnitEventName(what);
}
}  // namespace kotest
