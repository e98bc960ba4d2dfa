/*
 * Adds, updates, deletes, reads and lists a printer's named forms through the Windows spooler.
 * Each form call opens the printer for its own duration, goes on only with a handle, and closes it
 * on every return path. Callers give the edges as margins, while the spooler keeps a size and an
 * imageable rectangle, so writing and reading a form convert in opposite directions.
 */
#include "paper_forms.h"

#include <windows.h>
#include <winspool.h>

#include "print_dialog.h"
#include "win_app.h"

namespace {
// The printer opened for one form call, closed when it ends.
class OpenedPrinter {
public:
  explicit OpenedPrinter(CString& device) {
    // The high bit marks the Windows 9x family; the handle then stays null, which is what the
    // callers test.
    if (::GetVersion() & 0x80000000u) return;  // forms exist on Windows NT only
    if (device.IsEmpty()) device = DefaultPrinterName();
    if (!device.IsEmpty()) ::OpenPrinterA(const_cast<char*>(static_cast<const char*>(device)), &m_handle, nullptr);
  }
  ~OpenedPrinter() {
    if (m_handle) ::ClosePrinter(m_handle);
  }
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;
  HANDLE get() const { return m_handle; }

private:
  HANDLE m_handle = nullptr;
};

// Thousandths of a millimetre, the forms' own unit, from 0.1 mm and back.
constexpr LONG kPerTenthMm = 100;
}  // namespace

CString DefaultPrinterName() {
  CWinApp* app = AfxGetApp();
  PRINTDLGA pd{};
  if (!app || !app->GetPrinterDeviceDefaults(&pd)) return CString();
  return DevNamesText(pd.hDevNames, 1);
}

bool SetPaperForm(CString& device, const char* name, const PaperFormMeasures& m) {
  OpenedPrinter printer(device);
  if (!printer.get()) return false;
  FORM_INFO_1A form{};
  form.Flags = FORM_USER;
  form.pName = const_cast<char*>(name);
  form.Size = {m.width * kPerTenthMm, m.height * kPerTenthMm};
  // The spooler wants the far sides as positions, not margins: width 2100 with a right margin of
  // 50 gives (2100 - 50) * 100 = 205000.
  form.ImageableArea = {m.left * kPerTenthMm, m.top * kPerTenthMm, (m.width - m.right) * kPerTenthMm,
                        (m.height - m.bottom) * kPerTenthMm};
  auto* record = reinterpret_cast<BYTE*>(&form);
  // A form that exists already is updated instead.
  if (::AddFormA(printer.get(), 1, record)) return true;
  return ::SetFormA(printer.get(), const_cast<char*>(name), 1, record) != 0;
}

bool DeletePaperForm(CString& device, const char* name) {
  OpenedPrinter printer(device);
  return printer.get() && ::DeleteFormA(printer.get(), const_cast<char*>(name));
}

bool GetPaperForm(CString& device, const char* name, PaperFormMeasures* measures) {
  OpenedPrinter printer(device);
  if (!printer.get()) return false;
  DWORD needed = 0;
  ::GetFormA(printer.get(), const_cast<char*>(name), 1, nullptr, 0, &needed);
  // The call without a buffer only reports the size it needs; less than one record means there is
  // no form to read.
  if (needed < sizeof(FORM_INFO_1A)) return false;
  // Sized by the spooler's answer, not by the structure, because the form's name is stored in the
  // same block behind the record.
  std::vector<BYTE> buffer(needed);
  if (!::GetFormA(printer.get(), const_cast<char*>(name), 1, buffer.data(), needed, &needed)) return false;
  const auto* form = reinterpret_cast<const FORM_INFO_1A*>(buffer.data());
  // Whole division drops what is below 0.1 mm: 297050 becomes 2970.
  measures->width = form->Size.cx / kPerTenthMm;
  measures->height = form->Size.cy / kPerTenthMm;
  measures->top = form->ImageableArea.top / kPerTenthMm;
  measures->bottom = (form->Size.cy - form->ImageableArea.bottom) / kPerTenthMm;
  measures->left = form->ImageableArea.left / kPerTenthMm;
  measures->right = (form->Size.cx - form->ImageableArea.right) / kPerTenthMm;
  return true;
}

std::vector<CString> ListPaperForms(CString& device) {
  std::vector<CString> names;
  OpenedPrinter printer(device);
  if (!printer.get()) return names;
  DWORD needed = 0, count = 0;
  ::EnumFormsA(printer.get(), 1, nullptr, 0, &needed, &count);
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  if (!::EnumFormsA(printer.get(), 1, buffer.data(), needed, &needed, &count)) return names;
  const auto* forms = reinterpret_cast<const FORM_INFO_1A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) names.emplace_back(forms[i].pName ? forms[i].pName : "");
  return names;
}
