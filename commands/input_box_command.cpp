// The input box command: CInputBoxDlg shown modally, the confirmed text
// stored into the program's variable by the variable's type.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "command_args.h"
#include "command_functions.h"
#include "helper_table.h"
#include "input_box_dlg.h"
#include "input_box_ids.h"
#include "runtime_values.h"
#include "window_arg.h"

using namespace cmdargs;

namespace {
template <class T>
void Put(void* variable, T value) {
  // Writes exactly sizeof(T) bytes, so T must have the width of the program's variable; a wider T
  // would overwrite what lies behind it. Copying bytes asks for no alignment.
  std::memcpy(variable, &value, sizeof value);
}

// Numbers take the C library's conversions, cut to the variable's width; a
// variable of a type without a conversion keeps its value.
void StoreInput(const ValueSlot& variableArg, const char* text) {
  auto* variable = SlotValue<void*>(variableArg);
  if (!variable) return;
  switch (variableArg.type) {
    case TYPE_TEXT: {
      char* old;
      // The variable holds a pointer to its text. The old pointer is taken out and released first,
      // since Put overwrites it and the text could then no longer be freed.
      std::memcpy(&old, variable, sizeof old);
      HelperFree(old);
      Put(variable, AllocText(text));
      return;
    }
    // Text without a leading number gives 0. A number that is too wide keeps its low bits: "300"
    // is stored in a byte as 44.
    case TYPE_BYTE: Put(variable, static_cast<uint8_t>(std::atoi(text))); return;
    case TYPE_SHORT: Put(variable, static_cast<int16_t>(std::atoi(text))); return;
    case TYPE_INT: Put(variable, static_cast<int32_t>(std::atoi(text))); return;
    case TYPE_INT64: Put(variable, static_cast<int64_t>(_atoi64(text))); return;
    case TYPE_FLOAT: Put(variable, static_cast<float>(std::atof(text))); return;
    case TYPE_DOUBLE: Put(variable, std::atof(text)); return;
    default: return;
  }
}

int InputType(int argc, const ValueSlot* args) {
  // An omitted type means kAnyText; values outside kAnyText to kPassword are moved to the nearer
  // end.
  int type = ArgInt(argc, args, 4, CNumberEdit::kAnyText);
  if (type > CNumberEdit::kPassword) return CNumberEdit::kPassword;
  return type < CNumberEdit::kAnyText ? CNumberEdit::kAnyText : type;
}
}  // namespace

extern "C" void __cdecl CmdInputBox(ValueSlot* result, int argc, ValueSlot* args) {
  const char* prompt = ArgText(argc, args, 0);
  HWND parent = ArgOwnerWindow(argc, args, 5);
  // An empty prompt selects the small dialog template.
  CInputBoxDlg dialog(parent ? CWnd::FromHandle(parent) : nullptr, *prompt ? IDD_INPUT_BOX : IDD_INPUT_BOX_SMALL);
  dialog.m_prompt = prompt;
  dialog.m_title = ArgText(argc, args, 1);
  dialog.m_text = ArgText(argc, args, 2);
  dialog.m_inputType = InputType(argc, args);
  // On any answer but IDOK the variable keeps its value and its old text is not freed.
  if (dialog.DoModal() != IDOK) return SetResultBool(result, false);
  StoreInput(ArgSlot(argc, args, 3), dialog.m_result);
  SetResultBool(result, true);
}
