// UWM_GET_PRINTER_HOOKS: a window of the program asks a printer unit for the
// running job's device context, its left and top margin and three routines
// with which it draws into the job itself (adding the margins to its
// coordinates). The runtime never sends the message.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr UINT UWM_GET_PRINTER_HOOKS = 0x8099;  // wParam: PrinterHooks* to fill; answers 1 when filled

// Each routine takes the printer unit object first.
using PrinterBeginDrawFn = int(__stdcall*)(void* unit, int text);  // 1 when drawing may go on
using PrinterEndDrawFn = void(__stdcall*)(void* unit);
using PrinterNewPageFn = int(__stdcall*)(void* unit);

struct PrinterHooks {
  HDC dc;
  int32_t marginLeft;
  int32_t marginTop;
  PrinterBeginDrawFn beginDraw;
  PrinterEndDrawFn endDraw;
  PrinterNewPageFn newPage;
};
static_assert(sizeof(PrinterHooks) == 24);
static_assert(offsetof(PrinterHooks, marginLeft) == 4 && offsetof(PrinterHooks, beginDraw) == 12 &&
              offsetof(PrinterHooks, newPage) == 20);
