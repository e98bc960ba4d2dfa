// The printer unit's paper forms and its device name: adding or updating a
// form, deleting one, reading its measures into variables, listing the
// forms. Sizes are 0.1 mm. Arguments that are no printer unit answer what a
// failed form call answers.
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "paper_forms.h"
#include "printer_device.h"
#include "text_array.h"
#include "wnd.h"

using namespace cmdargs;

namespace {
CPrinterDevice* PrinterArg(int argc, ValueSlot* args) {
  return dynamic_cast<CPrinterDevice*>(ArgUnit(argc, args, 0));
}

// The form name argument; null when omitted or empty.
const char* FormNameArg(int argc, ValueSlot* args) {
  const char* name = ArgText(argc, args, 1);
  return *name ? name : nullptr;
}

// A variable argument: the compiled caller passes its address.
int32_t* VariableArg(int argc, ValueSlot* args, int i) {
  if (!ArgGiven(argc, args, i) || !(args[i].type & TYPE_ARRAY_FLAG)) return nullptr;
  return SlotValue<int32_t*>(args[i]);
}
}  // namespace

extern "C" void __cdecl CmdPrtSetCustomPaperType(ValueSlot* result, int argc, ValueSlot* args) {
  CPrinterDevice* printer = PrinterArg(argc, args);
  const char* name = FormNameArg(argc, args);
  if (!printer || !name) return;
  PaperFormMeasures m;
  m.width = ArgInt(argc, args, 2);
  m.height = ArgInt(argc, args, 3);
  m.top = ArgInt(argc, args, 4);
  m.bottom = ArgInt(argc, args, 5);
  m.left = ArgInt(argc, args, 6);
  m.right = ArgInt(argc, args, 7);
  SetResultBool(result, SetPaperForm(printer->m_deviceName, name, m));
}

extern "C" void __cdecl CmdPrtDeleteCustomPaperType(ValueSlot* result, int argc, ValueSlot* args) {
  CPrinterDevice* printer = PrinterArg(argc, args);
  const char* name = FormNameArg(argc, args);
  if (printer && name) SetResultBool(result, DeletePaperForm(printer->m_deviceName, name));
}

extern "C" void __cdecl CmdPrtGetCustomPaperTypeSize(ValueSlot* result, int argc, ValueSlot* args) {
  int32_t* variables[6];
  for (int i = 0; i < 6; ++i) {
    variables[i] = VariableArg(argc, args, 2 + i);
    if (variables[i]) *variables[i] = 0;
  }
  CPrinterDevice* printer = PrinterArg(argc, args);
  const char* name = FormNameArg(argc, args);
  PaperFormMeasures m;
  if (!printer || !name || !GetPaperForm(printer->m_deviceName, name, &m)) return;
  const int32_t values[6] = {m.width, m.height, m.top, m.bottom, m.left, m.right};
  for (int i = 0; i < 6; ++i)
    if (variables[i]) *variables[i] = values[i];
  SetResultBool(result, true);
}

extern "C" void __cdecl CmdPrtGetCustomPaperTypes(ValueSlot* result, int argc, ValueSlot* args) {
  std::vector<std::string> names;
  if (CPrinterDevice* printer = PrinterArg(argc, args)) {
    for (const CString& name : ListPaperForms(printer->m_deviceName)) names.emplace_back(name);
  }
  SetResultArray(result, NewTextArray(names));
}

extern "C" void __cdecl CmdPrinterGetDeviceName(ValueSlot* result, int argc, ValueSlot* args) {
  CPrinterDevice* printer = PrinterArg(argc, args);
  if (printer && !printer->m_deviceName.IsEmpty()) SetResultTextCopy(result, static_cast<const char*>(printer->m_deviceName));
}
