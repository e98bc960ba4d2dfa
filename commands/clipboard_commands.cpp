// Text on the clipboard (CF_TEXT, in the system code page). The clipboard is
// opened without an owner window (a program may have no window yet) and is
// closed before every command returns.
#include <windows.h>

#include <cstring>

#include "command_args.h"
#include "command_functions.h"

using namespace cmdargs;

namespace {
class OpenedClipboard {
public:
  OpenedClipboard() : open_(OpenClipboard(nullptr) != FALSE) {}
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool IsOpen() const { return open_; }

private:
  bool open_;
};

// A movable block of the text and its NUL, as SetClipboardData takes it.
HGLOBAL TextBlock(const char* text) {
  size_t size = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return nullptr;
  void* bytes = GlobalLock(block);
  if (!bytes) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, text, size);
  GlobalUnlock(block);
  return block;
}
}  // namespace

// The block belongs to whoever set it and may lack its NUL: the text ends at
// the block's end at the latest.
extern "C" void __cdecl CmdGetClipBoardText(ValueSlot* result, int, ValueSlot*) {
  OpenedClipboard clipboard;
  if (!clipboard.IsOpen()) return;
  HANDLE block = GetClipboardData(CF_TEXT);
  const char* text = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
  if (!text) return;
  SetResultText(result, AllocTextN(text, static_cast<int>(strnlen(text, GlobalSize(block)))));
  GlobalUnlock(block);
}

// The block is made before the clipboard is emptied, so that a failure leaves
// the user's clipboard as it was; true only once the clipboard holds the text.
extern "C" void __cdecl CmdSetClipBoardText(ValueSlot* result, int argc, ValueSlot* args) {
  HGLOBAL block = TextBlock(ArgText(argc, args, 0));
  if (!block) return;
  OpenedClipboard clipboard;
  if (clipboard.IsOpen() && EmptyClipboard() && SetClipboardData(CF_TEXT, block)) {
    SetResultBool(result, true);  // the clipboard owns the block now
    return;
  }
  GlobalFree(block);
}

extern "C" void __cdecl CmdIsHaveTextInClip(ValueSlot* result, int, ValueSlot*) {
  SetResultBool(result, IsClipboardFormatAvailable(CF_TEXT) != FALSE);
}

extern "C" void __cdecl CmdClearClipBoard(ValueSlot*, int, ValueSlot*) {
  OpenedClipboard clipboard;
  if (clipboard.IsOpen()) EmptyClipboard();
}
