/*
 * Turns command arguments into values ready for GDI calls, splits text into lines and fills small
 * rectangles; the only state carried between calls is the view NextTextLine shortens for its
 * caller.
 */
#include "drawing_args.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "command_args.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "scale_conversions.h"
#include "value_services.h"

using namespace cmdargs;

DWORD RasterOpArg(int argc, const ValueSlot* args, int i) {
  constexpr DWORD kModes[] = {SRCCOPY, NOTSRCCOPY, SRCINVERT, SRCPAINT, SRCAND};
  if (!ArgGiven(argc, args, i)) return SRCCOPY;
  const int32_t mode = ArgInt(argc, args, i);
  // Mode 3 picks kModes[2], SRCINVERT; 0, 6 or a negative number passes through as the raster
  // operation's own bits.
  if (mode >= 1 && mode <= static_cast<int32_t>(std::size(kModes))) return kModes[mode - 1];
  return static_cast<DWORD>(mode);
}

Picture* PictureArg(int argc, const ValueSlot* args, int i) {
  const int32_t handle = ArgInt(argc, args, i);
  // The handle is the pointer's own 32 bits, so it must be confirmed before the cast.
  if (SendRequest(REQ_IS_PICTURE, handle, 0) != 1) return nullptr;
  return reinterpret_cast<Picture*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle)));
}

std::vector<POINT> PolygonPoints(const ValueSlot& array, int limit, POINT shift) {
  std::vector<POINT> points;
  if (array.type != (TYPE_INT | TYPE_ARRAY_FLAG)) return points;
  int count = 0;
  const auto* elements = static_cast<const int32_t*>(GetArrayElements(SlotValue<const void*>(array), &count));
  if (!elements || count <= 0) return points;
  // An odd last element is dropped: 7 elements give 3 pairs. A zero or negative limit gives no
  // points.
  const int pairs = std::min(count / 2, limit);
  for (int i = 0; i < pairs; ++i) points.push_back({elements[2 * i] + shift.x, elements[2 * i + 1] + shift.y});
  return points;
}

TextLine NextTextLine(std::string_view& rest) {
  const size_t end = rest.find_first_of("\r\n");
  if (end == std::string_view::npos) {
    TextLine line{rest, false};
    rest = {};
    return line;
  }
  TextLine line{rest.substr(0, end), true};
  size_t next = end + 1;
  // So "a\n\nb" gives only a and b, while "a\n\rb" has an empty line between them.
  if (next < rest.size() && rest[next] == '\n') ++next;
  rest.remove_prefix(next);
  return line;
}

void FillAtLeastAPixel(HDC dc, const RECT& logical) {
  POINT a = ToDevice(dc, {logical.left, logical.top}), b = ToDevice(dc, {logical.right, logical.bottom});
  // Compared in device pixels, where a thin logical rectangle can collapse: 10 to 10 becomes 10 to
  // 11.
  if (a.y == b.y) ++b.y;
  if (a.x == b.x) ++b.x;
  a = ToLogical(dc, a);
  b = ToLogical(dc, b);
  const RECT fill{a.x, a.y, b.x, b.y};
  ::FillRect(dc, &fill, static_cast<HBRUSH>(::GetCurrentObject(dc, OBJ_BRUSH)));
}
