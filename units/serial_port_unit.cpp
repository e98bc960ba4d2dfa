// The serial-port unit: its property table with the setters' clamps, its
// creation (opening the port when asked), its events and its picture.
#include "serial_port_unit.h"

#include <algorithm>

#include "resource_ids.h"
#include "unit_design_bitmap.h"
#include "unit_property_table.h"
#include "unit_window_classes.h"

namespace {
constexpr char kClassName[] = "_OV_SerialPort";

// This step and the ones below correct the value already stored in the record, so a port of 0 or
// -3 becomes 1. They ignore the window and do not touch an open port.
void AtLeastOnePort(CSerialPortUnit& unit, HWND) { unit.m_props.m_port = std::max(unit.m_props.m_port, 1); }
void NoNegativeBaud(CSerialPortUnit& unit, HWND) { unit.m_props.m_baudRate = std::max(unit.m_props.m_baudRate, 0); }
// Codes outside 1 to 3 move to the nearest end: 0 becomes one stop bit and 7 becomes two.
void StopBitsInRange(CSerialPortUnit& unit, HWND) {
  int32_t& code = unit.m_props.m_stopBits;
  code = code <= 0 ? SERIAL_ONE_STOP : std::min<int32_t>(code, SERIAL_TWO_STOP);
}
void NoNegativeTimeOut(CSerialPortUnit& unit, HWND) { unit.m_props.m_timeOut = std::max(unit.m_props.m_timeOut, 0); }

using Row = UnitProperty<CSerialPortUnit>;
using P = CSerialPortProps;
// The rows follow the SerialPortProperty numbers, so a new property needs its row at the matching
// place. The steps change only the record; OpenWithProperties reads the values when it opens the
// port.
constexpr Row kSerialPortProperties[] = {
    Prop<CSerialPortUnit, PROP_TYPE_INT, &P::m_port>().Then(&AtLeastOnePort),
    Prop<CSerialPortUnit, PROP_TYPE_INT, &P::m_baudRate>().Then(&NoNegativeBaud),
    Prop<CSerialPortUnit, PROP_TYPE_INT, &P::m_byteSize>(),
    Prop<CSerialPortUnit, PROP_TYPE_INT, &P::m_stopBits>().Then(&StopBitsInRange),
    Prop<CSerialPortUnit, PROP_TYPE_BOOL, &P::m_parityCheck>(),
    Prop<CSerialPortUnit, PROP_TYPE_TEXT, &P::m_eventChar>(),
    Prop<CSerialPortUnit, PROP_TYPE_INT, &P::m_timeOut>().Then(&NoNegativeTimeOut),
    Prop<CSerialPortUnit, PROP_TYPE_BOOL, &P::m_openAtStart>(),
    Prop<CSerialPortUnit, PROP_TYPE_CHOICE, &P::m_parity>().Highest(SERIAL_SPACE),
    Prop<CSerialPortUnit, PROP_TYPE_CHOICE, &P::m_flowControl>().Highest(SERIAL_XON_XOFF),
    Prop<CSerialPortUnit, PROP_TYPE_CHOICE, &P::m_rtsOption>().Highest(SERIAL_LINE_ON),
    Prop<CSerialPortUnit, PROP_TYPE_CHOICE, &P::m_dtrOption>().Highest(SERIAL_LINE_ON),
};
// A row added or dropped without the matching change to the enumeration stops the build here.
static_assert(std::size(kSerialPortProperties) == kSerialPortPropertyCount);
static_assert(MatchesCoreRows(kSerialPortProperties, CORE_SERIAL_PORT));
}  // namespace

BEGIN_MESSAGE_MAP(CSerialPortUnit, CSerialPortWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

bool CSerialPortUnit::Create(const UnitCreateArgs& args) {
  // The null brush means the class paints no background of its own; the picture in design mode
  // comes from OnPaint.
  const char* className = RegisterUnitWindowClass(kClassName, CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  // The border is added only in design mode, where the unit has to be visible on the form.
  if (!CreateUnitWindow(className, nullptr, args.style | (m_designFlag == 1 ? WS_BORDER : 0), args)) return false;
  // A port that does not open leaves the unit closed, not missing.
  if (!m_designFlag && m_props.m_openAtStart) OpenWithProperties();
  return true;
}

// Copies the record into a fresh SerialPortSettings and hands it to Open, whose result is returned
// unchanged. A property that affects opening must be copied here, or the port opens with the
// default from SerialPortSettings.
int CSerialPortUnit::OpenWithProperties() {
  SerialPortSettings s;
  s.port = m_props.m_port;
  s.baudRate = m_props.m_baudRate;
  s.parityCheck = m_props.m_parityCheck;
  s.byteSize = m_props.m_byteSize;
  s.stopBits = m_props.m_stopBits;
  // Only the first character counts: "AB" gives 'A'. An empty text gives 0, which stands for no
  // event character, and the empty test also keeps the index from reading an empty string.
  s.eventChar = m_props.m_eventChar.IsEmpty() ? 0 : m_props.m_eventChar[0];
  s.timeOut = m_props.m_timeOut;
  s.parity = m_props.m_parity;
  s.flowControl = m_props.m_flowControl;
  s.rtsOption = m_props.m_rtsOption;
  s.dtrOption = m_props.m_dtrOption;
  return Open(nullptr, s);
}

// All line events share one event and are told apart by the number passed with it; received bytes
// have an event of their own, with the byte as the argument.
void CSerialPortUnit::OnSerialEvent(int event) { RaiseEvent(EVENT_SERIAL_LINE, event); }
void CSerialPortUnit::OnByteReceived(int byte) { RaiseEvent(EVENT_SERIAL_BYTE, byte); }

LRESULT CSerialPortUnit::OnPaint(WPARAM wParam, LPARAM lParam) {
  // Outside design mode the message must still reach the default handling, which validates the
  // window; an update region left invalid would bring WM_PAINT again and again.
  if (m_designFlag != 1) return DefWindowProc(WM_PAINT, wParam, lParam);
  PaintUnitBitmap(m_hWnd, IDB_SERIAL_PORT_DESIGN);
  return 0;
}

// The table is a template argument, so the services given out for this unit are bound to its class
// and rows at compile time.
void* __stdcall SerialPortGetInterface(int service) {
  return UnitInterface<CSerialPortUnit, kSerialPortProperties>(service);
}
