// A list box unit filled with 20,000 items by compiled code calling
// ko_LBAddString through the HelperTable, against LB_ADDSTRING sent directly
// to a plain list box of the same style and font, both on a hidden form.
// Every round empties both
// and fills them in turn, so that a change in the machine's load falls on
// both; the best round of each counts, and both lists are checked to hold
// every item. The last line gives command fill time / direct fill time.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench_clock.h"
#include "builder_names.h"
#include "core_data_types.h"
#include "form_properties.h"
#include "list_box_unit.h"
#include "loaded_units.h"
#include "program_code.h"
#include "runtime_app.h"
#include "unit_archive_bytes.h"

namespace {
using bench::Timed;

constexpr uint32_t kItems = 20000;
constexpr int kRounds = 15;
constexpr int kCommand = 259;  // LBAddString
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kList = UnitId(3);

// A form with one list box; its code is a routine that adds kItems items
// to the list box through the command, one call each.
struct Program {
  Image img;
  uint32_t fill = 0;  // the routine's offset in the code
};
Program BuildProgram() {
  Program p;
  ImageBuilder b = kotest::NewProgram(0);
  uint32_t text = b.addConstBytes(std::vector<uint8_t>{'i', 't', 'e', 'm', 0});
  X86Emitter& code = b.code();
  Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);
  p.fill = code.offset();
  code.push(Reg::esi);
  code.push(Reg::edi);
  code.push(Reg::ebx);
  code.movImm(Reg::esi, kItems);
  uint32_t loop = code.offset();
  code.callCoreCommand(kCommand, {Slot::Raw(kWindow, kList, CORE_LIST_BOX), Slot::Text(text)});
  code.bytes({0x4E});  // dec esi
  int rel = static_cast<int>(loop) - static_cast<int>(code.offset() + 6);
  code.bytes({0x0F, 0x85});  // jnz loop (rel32)
  code.bytes({static_cast<uint8_t>(rel), static_cast<uint8_t>(rel >> 8), static_cast<uint8_t>(rel >> 16),
              static_cast<uint8_t>(rel >> 24)});
  code.pop(Reg::ebx);
  code.pop(Reg::edi);
  code.pop(Reg::esi);
  code.ret();

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(WindowRecordId(2), kotest::FormRecord("列表", 30, 30, 400, 300));
  CListBoxProps list;
  std::vector<uint8_t> bytes = kotest::SaveRecord(list);
  kobuild::UnitRecordSpec s;
  s.typeCode = CORE_LIST_BOX;
  s.name = "甲";
  s.left = 10;
  s.top = 10;
  s.width = 150;
  s.height = 200;
  s.flags = kUnitVisible;
  s.propertyData = kobuild::Bytes(bytes.begin(), bytes.end());
  w.records.addUnit(kList, s);
  b.setTemplates(t.bytes());
  p.img = b.build();
  return p;
}
}  // namespace

int main() {
  Program program = BuildProgram();
  uint8_t* image = Place(program.img);
  theApp.LoadImage(image, 0, nullptr);
  if (theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr) != 1) {
    std::printf("the form did not open\n");
    return 1;
  }
  HWND unit = kotest::UnitWindowOf(kWindow, kList);
  HWND form = GetParent(unit);
  // The unit's creation style: the system takes WS_VSCROLL off while the list is short.
  HWND plain = CreateWindowExA(GetWindowLongA(unit, GWL_EXSTYLE), "LISTBOX", "",
                               GetWindowLongA(unit, GWL_STYLE) | WS_VSCROLL, 170, 10, 150, 200, form, nullptr,
                               nullptr, nullptr);
  SendMessageA(plain, WM_SETFONT, SendMessageA(unit, WM_GETFONT, 0, 0), FALSE);
  auto fill = reinterpret_cast<void (*)()>(image + program.img.layout.code.data + program.fill);

  // Hidden, so that neither list paints its scroll bar at every item (under
  // Wine that costs milliseconds an item and would hide what is measured).
  ShowWindow(form, SW_HIDE);
  double command = 1e30, direct = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    SendMessageA(unit, LB_RESETCONTENT, 0, 0);
    SendMessageA(plain, LB_RESETCONTENT, 0, 0);
    double c = Timed(fill);
    double d = Timed([&] {
      for (uint32_t i = 0; i < kItems; ++i) SendMessageA(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
    });
    LRESULT counts[] = {SendMessageA(unit, LB_GETCOUNT, 0, 0), SendMessageA(plain, LB_GETCOUNT, 0, 0)};
    if (counts[0] != kItems || counts[1] != kItems) {
      std::printf("wrong counts: unit %ld, plain %ld\n", static_cast<long>(counts[0]), static_cast<long>(counts[1]));
      return 1;
    }
    std::printf("round %d: ko_LBAddString %.1f ms, LB_ADDSTRING %.1f ms\n", round + 1, c * 1e3, d * 1e3);
    command = std::min(command, c);
    direct = std::min(direct, d);
  }
  std::printf("%u items a round, best of %d rounds\n", kItems, kRounds);
  std::printf("ko_LBAddString from compiled code: %.1f ms\n", command * 1e3);
  std::printf("LB_ADDSTRING sent directly (reference): %.1f ms\n", direct * 1e3);
  std::printf("ratio list_box_add: %.3f\n", command / direct);
  DestroyWindow(plain);
  DestroyWindow(form);
  return 0;
}
