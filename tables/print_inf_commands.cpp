// The table commands on a data source's print settings: the language's
// print-settings record both ways, the print setup dialog, and the page
// area the settings' printer offers the table.
#include <cstring>

#include "command_functions.h"
#include "helper_table.h"
#include "print_inf_record.h"
#include "print_settings.h"
#include "table_command_args.h"
#include "table_model.h"

using namespace tableargs;

// A new record; the defaults when the table has no provider.
extern "C" void __cdecl CmdGetPrintInf(ValueSlot* result, int argc, ValueSlot* args) {
  const CPrintSettings* settings = Model(argc, args).GetPrintSettings();
  const CPrintSettings defaults;
  auto* record = static_cast<PrintInfRecord*>(HelperAlloc(sizeof(PrintInfRecord)));
  PrintSettingsToRecord(settings ? *settings : defaults, *record);
  SetPointer(result, record);
}

// (unit, record): the record's fields over a copy of the current settings,
// so that the printer and its device mode, which the record lacks, stay.
extern "C" void __cdecl CmdSetPrintInf(ValueSlot* result, int argc, ValueSlot* args) {
  CTableModel& model = Model(argc, args);
  const PrintInfRecord* record = nullptr;
  if (Given(argc, args, 1)) std::memcpy(&record, args[1].value, sizeof record);
  const CPrintSettings* current = model.GetPrintSettings();
  if (!record || !current) return;
  CPrintSettings edited;
  edited.CopyFrom(current);
  PrintRecordToSettings(*record, edited);
  SetBool(result, model.SetPrintSettings(&edited) == 1);
}

// True when the user confirmed the dialog and the table took the settings.
extern "C" void __cdecl CmdSetupPrinter(ValueSlot* result, int argc, ValueSlot* args) {
  SetBool(result, Model(argc, args).EditPrintSettings() == 1);
}

// In 0.1 mm, less the margins; an A4 sheet without a printer.
extern "C" void __cdecl CmdGetPageWidth(ValueSlot* result, int argc, ValueSlot* args) {
  SIZE size{};
  SetInt(result, Model(argc, args).GetContentSize(size).cx);
}

extern "C" void __cdecl CmdGetPageHeight(ValueSlot* result, int argc, ValueSlot* args) {
  SIZE size{};
  SetInt(result, Model(argc, args).GetContentSize(size).cy);
}
