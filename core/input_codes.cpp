/*
 * Turns key messages into a virtual key with modifier bits, and translates between pointer indexes
 * and system cursor ids through one table searched in both directions.
 */
#include "input_codes.h"

const uint16_t MousePointerTable[kMousePointerCount] = {
    0,     32512 /* arrow */, 32515 /* cross */,   32513 /* I-beam */, 32514 /* wait */,
    32651 /* help */, 32650 /* app starting */, 32648 /* no */, 32646 /* size all */, 32643 /* NE-SW */,
    32645 /* N-S */,  32642 /* NW-SE */, 32644 /* W-E */, 32516 /* up arrow */, 32649 /* hand */,
};

KeyModifiers KeyModifiers::Current() {
  return {GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0};
}

uint32_t KeyCodeWithModifiers(const MSG& message, KeyModifiers modifiers) {
  uint32_t key = message.wParam & 0xFF;
  // Keypad digits become the main row's: keypad 7 (0x67) gives 0x37, with Ctrl 0x2037.
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
    key = '0' + (key - VK_NUMPAD0);
  else if (key == VK_SUBTRACT)
    key = 189;
  else if (key == VK_DECIMAL)
    key = 190;
  else if (key == VK_DIVIDE)
    key = 191;
  uint32_t code = key;
  // A modifier key pressed alone does not carry its own bit: Ctrl gives 0x11, not 0x2011.
  if (modifiers.ctrl && key != VK_CONTROL) code |= KEY_CTRL;
  if (modifiers.shift && key != VK_SHIFT) code |= KEY_SHIFT;
  if (modifiers.alt && key != VK_MENU) code |= KEY_ALT;
  return code;
}

uint32_t KeyMessageToCode(const MSG& message, KeyModifiers modifiers) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return 0;
  return KeyCodeWithModifiers(message, modifiers);
}

// Values outside the table pass through unchanged, as ids do in the reverse direction.
int CursorIdOfIndex(int value) { return value >= 0 && value < kMousePointerCount ? MousePointerTable[value] : value; }

int CursorIndexOfId(int id) {
  for (int i = 0; i < kMousePointerCount; ++i)
    if (MousePointerTable[i] == id) return i;
  return id;
}
