// A loaded program whose form holds one printer unit, for the printer's
// tests: the unit's record saved from the props given, the form shown, the
// unit as a command argument, calls of the printer commands by number, and a
// job started on the test printer without the print dialog.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "kobuild_records.h"
#include "loaded_units.h"
#include "program_code.h"
#include "runtime_app.h"
#include "unit_archive_bytes.h"
#include "printer_unit.h"

namespace kotest::printer {
using namespace kotest::slots;

enum : int {
  kPrtGetHDC = 306, kPrintStart = 307, kPrintEnd = 308, kPrintAbort = 309, kNewPage = 310, kNewCopy = 311,
  kPrtSetPixel = 312, kPrtLineTo = 313, kPrtEllipse = 314, kPrtArcTo = 315, kPrtChord = 316, kPrtPie = 317,
  kPrtDrawRect = 318, kPrtDrawJBRect = 319, kPrtFillRect = 320, kPrtRoundRect = 321, kPrtPolygon = 322,
  kPrtSetWritePos = 323, kPrtPrint = 324, kPrtWriteData = 325, kPrtSay = 326, kPrtGetWidth = 327,
  kPrtGetHeight = 328, kPrtDrawPic = 329, kPrtGetPicWidth = 330, kPrtGetPicHeight = 331,
  kPrtSetCustomPaperType = 634, kPrtDeleteCustomPaperType = 635, kPrtGetCustomPaperTypeSize = 636,
  kPrtGetCustomPaperTypes = 637, kPrinterUnitCnv = 649, kPrinterGetDeviceName = 657,
};

constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kPrinter = UnitId(3);
constexpr char kFormCaption[] = "打印窗口";

inline void LoadPrinterProgram(CPrinterProps& props) {
  kobuild::ImageBuilder b = NewProgram(0);
  b.code().ret();
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(WindowRecordId(2), FormRecord(kFormCaption, 40, 40, 300, 200));
  kobuild::UnitRecordSpec printer;
  printer.typeCode = CORE_PRINTER;
  printer.name = "打印机1";
  printer.width = printer.height = 32;
  std::vector<uint8_t> bytes = SaveRecord(props);
  printer.propertyData = kobuild::Bytes(bytes.begin(), bytes.end());
  w.records.addUnit(kPrinter, printer);
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  theApp.CreateWindowAndUnits(LoadedWindow(kWindow), 0, nullptr);
}

inline ValueSlot Printer() { return UnitRef(kWindow, kPrinter, CORE_PRINTER); }
inline CPrinterUnit* Unit() { return LiveUnitOf<CPrinterUnit>(UnitObjectOf(kWindow, kPrinter)); }
inline HWND Form() { return FindWindowA("QZWindow", kFormCaption); }

// A command on the printer with the further arguments.
inline ValueSlot Command(int command, std::vector<ValueSlot> more = {}) {
  more.insert(more.begin(), Printer());
  return Call(command, more);
}

// ko_PrintStart without the print dialog; the progress dialog as asked,
// the paper arguments when given.
inline int StartJob(bool progress = false, std::vector<ValueSlot> paper = {}) {
  std::vector<ValueSlot> args{Bool(false), Bool(progress)};
  args.insert(args.end(), paper.begin(), paper.end());
  return AsInt(Command(kPrintStart, args));
}
}  // namespace kotest::printer
