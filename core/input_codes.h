// Keyboard codes as programs see them (virtual key plus modifier bits) and
// the mouse-pointer values of the form and all units.
#pragma once
#include <windows.h>

#include <cstdint>

constexpr uint32_t KEY_CTRL = 0x2000;
constexpr uint32_t KEY_SHIFT = 0x4000;
constexpr uint32_t KEY_ALT = 0x8000;

// The modifier state the code is built from; by default the keyboard's.
struct KeyModifiers {
  bool ctrl, shift, alt;
  static KeyModifiers Current();
};

uint32_t KeyCodeWithModifiers(const MSG& message, KeyModifiers modifiers = KeyModifiers::Current());
uint32_t KeyMessageToCode(const MSG& message, KeyModifiers modifiers = KeyModifiers::Current());

constexpr int kMousePointerCount = 15;
extern const uint16_t MousePointerTable[kMousePointerCount];
int CursorIdOfIndex(int value);
int CursorIndexOfId(int id);
