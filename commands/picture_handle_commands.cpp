// Picture handles and window pictures: a program loads a picture file or
// picture bytes into a handle the panel and printer commands draw with, frees
// it again, and takes what a window or the screen shows as BMP file bytes.
//
// A handle is the address of a Picture the runtime has registered; the
// runtime frees every handle still registered at shut-down, and only a
// registered handle is ever freed, so a stale or made-up one does nothing.
#include <windows.h>

#include <cstdint>

#include "bmp_image.h"
#include "byte_buffer.h"
#include "command_args.h"
#include "command_functions.h"
#include "picture_loading.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "wnd.h"

using namespace cmdargs;

namespace {
int HandleOf(const Picture* picture) { return static_cast<int>(reinterpret_cast<uintptr_t>(picture)); }

// A file name (non-empty text) or picture bytes (a non-empty byte set);
// anything else decodes to nothing.
Picture* DecodePictureArg(int argc, const ValueSlot* args) {
  switch (ArgType(argc, args, 0)) {
    case TYPE_TEXT: {
      const char* name = ArgText(argc, args, 0);
      return *name ? LoadPictureFile(name) : nullptr;
    }
    case TYPE_BYTES: {
      Bytes bytes = ArgBytes(argc, args, 0);
      return bytes.size > 0 ? LoadPictureData(bytes.data, bytes.size) : nullptr;
    }
    default: return nullptr;
  }
}
}  // namespace

extern "C" void __cdecl CmdLoadPic(ValueSlot* result, int argc, ValueSlot* args) {
  Picture* picture = DecodePictureArg(argc, args);
  if (!picture) return;
  SendRequest(REQ_ADD_PICTURE, HandleOf(picture), 0);
  // A record the runtime did not take would be a handle no command accepts
  // and nothing ever frees.
  if (!SendRequest(REQ_IS_PICTURE, HandleOf(picture), 0)) {
    ReleasePicture(picture);
    return;
  }
  SetResultInt(result, HandleOf(picture));
}

extern "C" void __cdecl CmdUnloadPic(ValueSlot*, int argc, ValueSlot* args) {
  SendRequest(REQ_FREE_PICTURE, ArgInt(argc, args, 0), 0);
}

extern "C" void __cdecl CmdGetWinPic(ValueSlot* result, int argc, ValueSlot* args) {
  auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(ArgInt(argc, args, 0))));
  const int width = ArgInt(argc, args, 1), height = ArgInt(argc, args, 2);
  CByteBuffer image;
  int made = 0;
  if (!window) {
    made = CaptureScreenToBmpImage(&image, width, height);
  } else if (IsWindow(window)) {
    made = CaptureWindowToBmpImage(CWnd::FromHandle(window), &image, width, height);
  }
  if (made && image.GetSize() > 0) SetResultBytesCopy(result, image.GetData(), image.GetSize());
}
