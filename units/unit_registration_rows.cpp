// The unit types this layer serves, one row each: the core type and the
// type's interface function. A new unit adds its row here; types not
// listed keep no interface function (the core reports them as not loadable).
#include "animate_box_unit.h"
#include "button_unit.h"
#include "check_box_unit.h"
#include "chk_list_box_unit.h"
#include "client_unit.h"
#include "colour_picker_unit.h"
#include "combo_box_unit.h"
#include "common_dlg_unit.h"
#include "core_data_types.h"
#include "date_picker_unit.h"
#include "dir_box_unit.h"
#include "draw_panel_unit.h"
#include "driver_box_unit.h"
#include "edit_box_unit.h"
#include "error_control_unit.h"
#include "file_box_unit.h"
#include "group_box_unit.h"
#include "hyper_linker_unit.h"
#include "label_unit.h"
#include "list_box_unit.h"
#include "month_calendar_unit.h"
#include "pic_box_unit.h"
#include "pic_btn_unit.h"
#include "printer_unit.h"
#include "process_bar_unit.h"
#include "scroll_bar_unit.h"
#include "serial_port_unit.h"
#include "server_unit.h"
#include "shape_box_unit.h"
#include "slider_bar_unit.h"
#include "spin_unit.h"
#include "tab_page_hook.h"
#include "tab_unit.h"
#include "timer_unit.h"
#include "udp_unit.h"
#include "win_form_props.h"

namespace {
// Pairs core unit types with the functions that answer for them and hands those pairs to the core.
// The work is done by the constructor of one namespace-scope object, so it runs during static
// initialisation without an explicit call: the draw panel and printer units are prepared first,
// then the table is walked from top to bottom, then the tab unit's page lookup is registered.
// Nothing is kept here afterwards but the constant table.
struct UnitRegistrationRow {
  CoreType type;
  UnitInterfaceFn interfaceFn;
};

// Being constexpr, the table is filled in before any constructor runs, so the loop below can rely
// on it during start-up. It also means that each entry must be a constant: a function's address
// qualifies, a pointer looked up at run time does not.
constexpr UnitRegistrationRow kUnitRows[] = {
    {CORE_WINDOW, WinFormGetInterface},
    {CORE_SHAPE_BOX, ShapeBoxGetInterface},
    {CORE_DRAW_PANEL, DrawPanelGetInterface},
    {CORE_GROUP_BOX, GroupBoxGetInterface},
    {CORE_BUTTON, ButtonGetInterface},
    {CORE_ANIMATE_BOX, AnimateBoxGetInterface},
    {CORE_DATE_PICKER, DatePickerGetInterface},
    {CORE_MONTH_CALENDAR, MonthCalendarGetInterface},
    {CORE_H_SCROLL_BAR, HScrollBarGetInterface},
    {CORE_V_SCROLL_BAR, VScrollBarGetInterface},
    {CORE_PROCESS_BAR, ProcessBarGetInterface},
    {CORE_SLIDER_BAR, SliderBarGetInterface},
    {CORE_SPIN, SpinGetInterface},
    {CORE_TIMER, TimerGetInterface},
    {CORE_SERIAL_PORT, SerialPortGetInterface},
    {CORE_PRINTER, PrinterGetInterface},
    {CORE_CLIENT, ClientGetInterface},
    {CORE_SERVER, ServerGetInterface},
    {CORE_LABEL, LabelGetInterface},
    {CORE_PIC_BOX, PicBoxGetInterface},
    {CORE_DRIVE_BOX, DriverBoxGetInterface},
    {CORE_DIR_BOX, DirBoxGetInterface},
    {CORE_FILE_BOX, FileBoxGetInterface},
    {CORE_ERROR_CONTROL, ErrorControlGetInterface},
    {CORE_HYPER_LINKER, HyperLinkerGetInterface},
    {CORE_PIC_BUTTON, PicBtnGetInterface},
    {CORE_TAB, TabGetInterface},
    {CORE_COMMON_DIALOG, CommonDlgGetInterface},
    {CORE_CHECK_BOX, CheckBoxGetInterface},
    {CORE_RADIO_BOX, RadioBoxGetInterface},
    {CORE_COLOR_PICKER, ColorPickerGetInterface},
    {CORE_CHECK_LIST_BOX, ChkListBoxGetInterface},
    {CORE_EDIT_BOX, EditBoxGetInterface},
    {CORE_COMBO_BOX, ComboBoxGetInterface},
    {CORE_LIST_BOX, ListBoxGetInterface},
    {CORE_DATAGRAM2, UDP2GetInterface},
    {CORE_DATAGRAM, UDPGetInterface},
};

// The language fixes no order between the dynamic initialisers of different source files, so what
// this constructor calls must not count on a global object that another file constructs at
// start-up.
struct UnitRegistration {
  UnitRegistration() {
    InitDrawPanelPropertyTable();
    InitPrinterUnitType();
    for (const UnitRegistrationRow& row : kUnitRows) RegisterUnitInterface(row.type, row.interfaceFn);
    RegisterTabCurrentPage(&TabCurrentPageOf);
  }
} registration;
}  // namespace
