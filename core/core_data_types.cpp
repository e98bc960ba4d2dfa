// The fifty-one data types of the core library and their property tables.
// Not yet done: the interface functions of the units not built yet (their
// CoreUnitInterfaces slots are 0), the printer's table entries that its
// unit's initialiser writes (the drawing panel's unit writes its own).
#include "core_data_types.h"
#include "core_type_properties.h"

#include <cstddef>

PropertyInfo DrawPanelProperties[25];
PropertyInfo PrinterProperties[35];

namespace {
// The two datagram types share one table.
PropertyInfo DatagramProperties[9];

struct CoreTypeRow {
  CoreType type;
  const char* name;
  const char* englishName;
  uint32_t state;
  int32_t iconId;
  int32_t propertyCount;
  PropertyInfo* table;  // a named table; null: the type's entries come from the pool
};

// In type-number order; property counts include the common properties.
constexpr CoreTypeRow kTypes[kCoreTypeCount] = {
    {CORE_WINDOW, "窗口", "window", 0x800000D0, 0, 32, nullptr},
    {CORE_REPORT, "报表", "rpt", 0x80000001, 0, 0, nullptr},
    {CORE_MENU, "菜单", "menu", 0x80000004, 0, 4, nullptr},
    {CORE_FONT, "字体", "font", 0x80000000, 0, 0, nullptr},
    {CORE_EDIT_BOX, "编辑框", "EditBox", 0x80000040, 261, 29, nullptr},
    {CORE_PIC_BOX, "图片框", "PicBox", 0x840100C0, 264, 15, nullptr},
    {CORE_SHAPE_BOX, "外形框", "ShapeBox", 0x840100C0, 1002, 15, nullptr},
    {CORE_DRAW_PANEL, "画板", "DrawPanel", 0x800200C0, 1020, 25, DrawPanelProperties},
    {CORE_GROUP_BOX, "分组框", "GroupBox", 0x840140C0, 263, 13, nullptr},
    {CORE_LABEL, "标签", "Label", 0x84012040, 262, 29, nullptr},
    {CORE_BUTTON, "按钮", "Button", 0x80000840, 265, 14, nullptr},
    {CORE_CHECK_BOX, "选择框", "CheckBox", 0x80001040, 266, 21, nullptr},
    {CORE_RADIO_BOX, "单选框", "RadioBox", 0x80000440, 267, 19, nullptr},
    {CORE_COMBO_BOX, "组合框", "ComboBox", 0x80000240, 268, 25, nullptr},
    {CORE_LIST_BOX, "列表框", "ListBox", 0x80000040, 269, 22, nullptr},
    {CORE_CHECK_LIST_BOX, "选择列表框", "ChkListBox", 0x80000040, 1032, 17, nullptr},
    {CORE_H_SCROLL_BAR, "横向滚动条", "HScrollBar", 0x80020040, 270, 14, nullptr},
    {CORE_V_SCROLL_BAR, "纵向滚动条", "VScrollBar", 0x80020040, 1021, 14, nullptr},
    {CORE_PROCESS_BAR, "进度条", "ProcessBar", 0x84010040, 1133, 14, nullptr},
    {CORE_SLIDER_BAR, "滑块条", "SliderBar", 0x80000040, 1132, 20, nullptr},
    {CORE_TAB, "选择夹", "Tab", 0x800101C0, 1004, 16, nullptr},
    {CORE_ANIMATE_BOX, "影像框", "AnimateBox", 0x84010040, 1014, 13, nullptr},
    {CORE_DATE_PICKER, "日期框", "DatePicker", 0x80000040, 1017, 17, nullptr},
    {CORE_MONTH_CALENDAR, "月历", "MonthCalendar", 0x80010040, 1018, 28, nullptr},
    {CORE_DRIVE_BOX, "驱动器框", "DriverBox", 0x80000040, 1005, 13, nullptr},
    {CORE_DIR_BOX, "目录框", "DirBox", 0x80000040, 1006, 12, nullptr},
    {CORE_FILE_BOX, "文件框", "FileBox", 0x80000040, 1130, 23, nullptr},
    {CORE_COLOR_PICKER, "颜色选择器", "ColorPicker", 0x80000040, 1025, 10, nullptr},
    {CORE_HYPER_LINKER, "超级链接框", "HyperLinker", 0x80010040, 1024, 18, nullptr},
    {CORE_SPIN, "调节器", "Spin", 0x80010040, 1028, 10, nullptr},
    {CORE_COMMON_DIALOG, "通用对话框", "CommonDlg", 0x80008040, 1027, 30, nullptr},
    {CORE_TIMER, "时钟", "Timer", 0x80008040, 1003, 9, nullptr},
    {CORE_PRINTER, "打印机", "printer", 0x80008040, 1035, 35, PrinterProperties},
    {CORE_FIELD_INFO, "字段信息", "FieldInf", 0x80000000, 0, 0, nullptr},
    {CORE_DATAGRAM2, "数据报", "UDP2", 0x80008041, 1080, 9, DatagramProperties},
    {CORE_DATAGRAM, "数据报", "UDP", 0x80008040, 1080, 9, DatagramProperties},
    {CORE_CLIENT, "客户", "Client", 0x80008040, 1081, 8, nullptr},
    {CORE_SERVER, "服务器", "Server", 0x80008040, 1082, 9, nullptr},
    {CORE_SERIAL_PORT, "端口", "SerialPort", 0x80008040, 1083, 20, nullptr},
    {CORE_PRINT_INFO, "打印设置信息", "PrintInf", 0x80000000, 0, 0, nullptr},
    {CORE_GRID, "表格", "Grid", 0x80000040, 1022, 18, nullptr},
    {CORE_DATA_SOURCE, "数据源", "DataSrc", 0x80080040, 1136, 12, nullptr},
    {CORE_GENERIC_PROVIDER, "通用提供者", "NProvider", 0x80048040, 1137, 10, nullptr},
    {CORE_DB_PROVIDER, "数据库提供者", "DBProvider", 0x80048040, 1146, 11, nullptr},
    {CORE_PIC_BUTTON, "图形按钮", "PicBtn", 0x80010040, 271, 15, nullptr},
    {CORE_ODBC_DB, "外部数据库", "ODBCDB", 0x80008040, 272, 0, nullptr},
    {CORE_ODBC_PROVIDER, "外部数据提供者", "ODBCProvider", 0x80048040, 1147, 10, nullptr},
    {CORE_COM_OBJECT, "对象", "ComObject", 0x80000000, 0, 0, nullptr},
    {CORE_VARIANT, "变体型", "Variant", 0x80000000, 0, 0, nullptr},
    {CORE_VARIANT_TYPE, "变体类型", "VariantType", 0x80400000, 0, 0, nullptr},
    {CORE_ERROR_CONTROL, "无法载入的窗口组件", "ErrorControl", 0x840100C1, 1153, 0, nullptr},
};

// Row n - 1 is type n: the enum and the table cannot drift apart.
constexpr bool RowsInTypeOrder() {
  for (int i = 0; i < kCoreTypeCount; ++i)
    if (kTypes[i].type != CoreTypeCode(i + 1)) return false;
  return true;
}
static_assert(RowsInTypeOrder());

constexpr size_t PoolSize() {
  size_t total = 0;
  for (const CoreTypeRow& row : kTypes)
    if (!row.table) total += static_cast<size_t>(row.propertyCount);
  return total;
}
PropertyInfo PropertyPool[PoolSize()];

// Left, top, width, height, tag, visible, disabled, mouse pointer.
constexpr uint16_t kCommonTypes[kCommonPropertyCount] = {
    PROP_TYPE_INT, PROP_TYPE_INT, PROP_TYPE_INT, PROP_TYPE_INT,
    PROP_TYPE_TEXT, PROP_TYPE_BOOL, PROP_TYPE_BOOL, PROP_TYPE_CURSOR,
};
constexpr uint16_t kCommonState = 0xE000;

// Writes the common entries (window units only) and the type's own rows;
// entries past the rows belong to the unit that completes the table.
void FillTable(PropertyInfo* table, const CoreTypeRow& row, const OwnPropertyRows& own) {
  int at = 0;
  if ((row.state & DTF_WINDOW_UNIT) && row.propertyCount > 0)
    for (; at < kCommonPropertyCount; ++at) SetPropertyEntry(table[at], kCommonTypes[at], kCommonState);
  for (int i = 0; i < own.count && at < row.propertyCount; ++i, ++at)
    SetPropertyEntry(table[at], own.rows[i].type, own.rows[i].state);
}

struct CoreTypesInitialiser {
  CoreTypesInitialiser() { InitCoreDataTypes(); }
} coreTypesInitialiser;
}  // namespace

void SetPropertyEntry(PropertyInfo& entry, uint16_t type, uint16_t state) {
  entry.name = "";
  entry.englishName = "";
  entry.explanation = "";
  entry.type = type;
  entry.state = state;
  // Choice properties carry no choice texts of their own here.
  entry.choiceTexts = type == PROP_TYPE_CHOICE ? "" : nullptr;
}

namespace {
constexpr DataTypeInfo StaticWindowRecord() {
  DataTypeInfo info{};
  info.name = kTypes[0].name;
  info.englishName = kTypes[0].englishName;
  info.explanation = "";
  info.state = kTypes[0].state;
  return info;
}
}  // namespace

// The window type's names and state are there before any initialiser runs.
constinit DataTypeInfo CoreDataTypes[kCoreTypeCount] = {StaticWindowRecord()};

void InitCoreDataTypes() {
  size_t poolUsed = 0;
  for (int i = 0; i < kCoreTypeCount; ++i) {
    const CoreTypeRow& row = kTypes[i];
    DataTypeInfo& info = CoreDataTypes[i];
    info.name = row.name;
    info.englishName = row.englishName;
    info.explanation = "";
    info.commandCount = 0;
    info.commandIndexes = nullptr;
    info.state = row.state;
    info.iconId = row.iconId;
    info.eventCount = 0;
    info.events = nullptr;
    info.propertyCount = row.propertyCount;
    PropertyInfo* table = row.table;
    if (!table && row.propertyCount > 0) {
      table = PropertyPool + poolUsed;
      poolUsed += static_cast<size_t>(row.propertyCount);
    }
    if (table) FillTable(table, row, CoreOwnProperties[i]);
    info.properties = table;
    info.interfaceFn = CoreUnitInterfaces[i];
    info.elementCount = 0;
    info.elements = nullptr;
  }
}
