// Pictures and fonts as OLE objects: a program's picture bytes or font value
// made into a picture or font object, and an object's picture or font read
// back. Only the font reader leaves a last object error (0, empty object, not
// a font); the others leave it as it was.
//
// The OLE constructors are taken from olepro32.dll by ordinal, once.
#include <objbase.h>
#include <oaidl.h>
#include <ocidl.h>
#include <olectl.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "bmp_image.h"
#include "byte_buffer.h"
#include "code_page.h"
#include "length_units.h"
#include "command_args.h"
#include "command_functions.h"
#include "object_args.h"
#include "object_error.h"
#include "property_fonts.h"
#include "request_codes.h"
#include "runtime_values.h"

using namespace cmdargs;

// These sizes hold only with 4-byte handles and pointers, so a build with 64-bit pointers stops
// here.
static_assert(sizeof(PICTDESC) == 20);
static_assert(sizeof(FONTDESC) == 32);
static_assert(offsetof(FONTDESC, cySize) == 8 && offsetof(FONTDESC, sWeight) == 16 &&
              offsetof(FONTDESC, fItalic) == 20 && offsetof(FONTDESC, fStrikethrough) == 28);

namespace {
using CreatePictureFn = HRESULT(WINAPI*)(PICTDESC*, REFIID, BOOL, void**);
using CreateFontFn = HRESULT(WINAPI*)(FONTDESC*, REFIID, void**);

struct OleConstructors {
  CreatePictureFn createPicture = nullptr;
  CreateFontFn createFont = nullptr;
};

const OleConstructors& Constructors() {
  // The static's initializer runs once, even with several threads. The module is not freed, since
  // the pointers stay in use. If the library or an entry is missing, the pointer stays null, which
  // the commands test before calling.
  static const OleConstructors constructors = [] {
    OleConstructors c;
    if (HMODULE module = LoadLibraryA("olepro32.dll")) {
      // MAKEINTRESOURCEA passes the ordinal in place of a name pointer.
      c.createPicture = reinterpret_cast<CreatePictureFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(252))));
      c.createFont = reinterpret_cast<CreateFontFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(253))));
    }
    return c;
  }();
  return constructors;
}

// The new object's IUnknown stored into the holder argument; the
// interface it was made as is released.
bool StoreAsUnknown(int argc, ValueSlot* args, IUnknown* made) {
  IUnknown* object = nullptr;
  HRESULT hr = made->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&object));
  // Released whether or not the query worked, so the caller's reference is used up here and it
  // must not touch the object again.
  made->Release();
  // An omitted holder also gives false; StoreObject then drops the new reference.
  return SUCCEEDED(hr) && object && StoreObject(HolderArg(argc, args, 0), object);
}

template <class Interface>
Interface* QueryArg(int argc, ValueSlot* args, REFIID iid) {
  // The interface returned carries its own reference, which the caller must release.
  const ComObjectHolder* holder = HolderArg(argc, args, 0);
  Interface* answer = nullptr;
  if (!holder || !holder->object ||
      FAILED(holder->object->QueryInterface(iid, reinterpret_cast<void**>(&answer))))
    return nullptr;
  return answer;
}

// The picture's file image as the picture saves it.
std::vector<uint8_t> SavedImage(IPicture* picture) {
  std::vector<uint8_t> bytes;
  IStream* stream = nullptr;
  // With TRUE the stream owns its memory, so releasing the stream frees it as well.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return bytes;
  LONG count = 0;
  if (SUCCEEDED(picture->SaveAsFile(stream, TRUE, &count)) && count > 0) {
    LARGE_INTEGER start{};
    ULONG read = 0;
    bytes.resize(count);
    // Saving leaves the position behind the written data, so the stream is rewound before reading.
    // A failed or short read clears the bytes: callers take an empty result as failure, never a
    // partial image.
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) || FAILED(stream->Read(bytes.data(), count, &read)) ||
        read != static_cast<ULONG>(count))
      bytes.clear();
  }
  stream->Release();
  return bytes;
}

// A picture made from a bitmap saves nothing under some systems, where
// others save the bitmap as a BMP file: give the BMP file then.
std::vector<uint8_t> BitmapImage(IPicture* picture) {
  SHORT type = PICTYPE_NONE;
  OLE_HANDLE handle = 0;
  CByteBuffer image;
  // The bitmap handle still belongs to the picture: it is only read here and not deleted, and the
  // picture must stay alive until the image is built.
  if (FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle)) ||
      !BmpImageOfBitmap(reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle)), &image, 0, 0))
    return {};
  return std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetSize());
}

LOGFONTA DefaultGuiFont() {
  // Zeroed first, so a failed query leaves defined fields.
  LOGFONTA font{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  return font;
}

// The font object's LOGFONT with its size in points; false when the object
// is no font.
bool FontOfObject(IUnknown* object, LOGFONTA* font, int* points) {
  IFont* ifont = nullptr;
  if (FAILED(object->QueryInterface(IID_IFont, reinterpret_cast<void**>(&ifont))) || !ifont) return false;
  HFONT handle = nullptr;
  CY size{};
  double value = 0;
  // The font handle belongs to the font object, so it is read before the Release below and not
  // deleted. The size is a fixed-point currency value: 12.75 points arrive as 127500, convert to
  // 12.75 and are cut to 12. Any failed step leaves points at 0 or unreliable, and the false
  // answer tells the caller to ignore them.
  bool ok = SUCCEEDED(ifont->get_hFont(&handle)) && SUCCEEDED(ifont->get_Size(&size)) &&
            SUCCEEDED(VarR8FromCy(size, &value)) && GetObjectA(handle, sizeof *font, font) > 0;
  ifont->Release();
  *points = static_cast<int>(std::fabs(std::trunc(value)));
  return ok;
}
}  // namespace

extern "C" void __cdecl CmdObjCreatePicDispObj(ValueSlot* result, int argc, ValueSlot* args) {
  auto create = Constructors().createPicture;
  if (!create) return;
  Bytes data = ArgBytes(argc, args, 1);
  // Zero fields describe a picture of type none, so empty data, or data that gives no bitmap,
  // still makes an object, just without an image.
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  if (data.size > 0) {
    auto bitmap = reinterpret_cast<HBITMAP>(
        SendRequest(REQ_PICTURE_TO_BITMAP, reinterpret_cast<int>(data.data), data.size));
    if (bitmap) {
      desc.picType = PICTYPE_BITMAP;
      desc.bmp.hbitmap = bitmap;
    }
  }
  IPictureDisp* picture = nullptr;
  if (FAILED(create(&desc, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(&picture))) || !picture) {
    // The TRUE above hands the bitmap to the picture, but only if one is made; after a failure it
    // is still owned here.
    if (desc.bmp.hbitmap) DeleteObject(desc.bmp.hbitmap);
    return;
  }
  SetResultBool(result, StoreAsUnknown(argc, args, picture));
}

extern "C" void __cdecl CmdObjGetPic(ValueSlot* result, int argc, ValueSlot* args) {
  IPicture* picture = QueryArg<IPicture>(argc, args, IID_IPicture);
  if (!picture) return;
  std::vector<uint8_t> bytes = SavedImage(picture);
  // Both readers answer failure with an empty vector, so the second is tried only when the first
  // gave nothing.
  if (bytes.empty()) bytes = BitmapImage(picture);
  // Released only now, because BitmapImage still reads the bitmap the picture owns.
  picture->Release();
  if (!bytes.empty()) SetResultBytesCopy(result, bytes.data(), static_cast<int>(bytes.size()));
}

extern "C" void __cdecl CmdObjCreateFontDispObj(ValueSlot* result, int argc, ValueSlot* args) {
  auto create = Constructors().createFont;
  const auto* font = ArgGiven(argc, args, 1) ? SlotValue<const FontValue*>(args[1]) : nullptr;
  if (!create || !font) return;
  FONTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  // A negative size counts as 0; the conversion can also fail, and then no object is made.
  if (FAILED(VarCyFromR8(font->points < 0 ? 0 : font->points, &desc.cySize))) return;
  // A weight of 0 leaves the choice to the font mapper.
  desc.sWeight = font->bold ? FW_BOLD : 0;
  // The font value's character set is not consulted; the one of the system's default GUI font is
  // used.
  desc.sCharset = DefaultGuiFont().lfCharSet;
  desc.fItalic = font->italic != 0;
  desc.fUnderline = font->underline != 0;
  desc.fStrikethrough = font->strikeOut != 0;
  CByteBuffer name;
  // A null or empty face name is replaced by a fixed one.
  desc.lpstrName = AnsiToWide(font->faceName && *font->faceName ? font->faceName : "宋体", name);
  IFontDisp* object = nullptr;
  if (FAILED(create(&desc, IID_IFontDisp, reinterpret_cast<void**>(&object))) || !object) return;
  SetResultBool(result, StoreAsUnknown(argc, args, object));
}

extern "C" void __cdecl CmdObjGetFont(ValueSlot* result, int argc, ValueSlot* args) {
  const ComObjectHolder* holder = HolderArg(argc, args, 0);
  LOGFONTA font{};
  int points = 0;
  int32_t error = OBJERR_NONE;
  // The two errors are kept apart: no object at all, or an object that gives no usable font.
  if (!holder || !holder->object) {
    error = OBJERR_EMPTY;
  } else if (!FontOfObject(holder->object, &font, &points)) {
    error = OBJERR_NOT_FONT;
  }
  if (error != OBJERR_NONE) {
    // Either error still answers a font, the default GUI one. This also replaces whatever a failed
    // FontOfObject had partly filled in.
    font = DefaultGuiFont();
    points = FontHeightToPoints(font);
  }
  // Set on success too, so an earlier error does not linger.
  SetObjError(error);
  // The number answered is the address of a new font value, hence the cast.
  auto* value = reinterpret_cast<FontValue*>(static_cast<uintptr_t>(ReadFontField(font, kFontWhole)));
  // The size taken from the object itself replaces the one in the value, so its points match what
  // the object reported, cut to a whole number.
  value->points = points;
  SetSlotValue(result, value);
}
