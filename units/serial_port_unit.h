// The serial port (端口): a unit without a window of its own at run time
// that opens a COM port with its properties and raises event 0 for each line
// event (its number 1-10) and event 1 for each received byte. New settings
// apply at the next open. In a design host it shows its picture.
#pragma once
#include <windows.h>

#include "serial_port_props.h"
#include "serial_port_wnd.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_SERIAL_LINE = 0;  // argument: the event number 1-10
constexpr int EVENT_SERIAL_BYTE = 1;  // argument: the byte 0-255

class CSerialPortUnit : public CUnitWnd<CSerialPortWnd, CSerialPortProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // Open with the unit's current properties (no parent window).
  int OpenWithProperties();

  void OnSerialEvent(int event) override;
  void OnByteReceived(int byte) override;
  LRESULT OnPaint(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops).
void* __stdcall SerialPortGetInterface(int service);
