// Interface functions of the core unit types, by type number. Units that
// are not built yet have 0 (the name their function will have is in the
// comment); value types have none.
#include "button_unit.h"
#include "core_data_types.h"
#include "group_box_unit.h"
#include "shape_box_unit.h"
#include "win_form_props.h"

constinit const UnitInterfaceFn CoreUnitInterfaces[kCoreTypeCount] = {
    WinFormGetInterface,  // 1 窗口
    nullptr,  // 2 报表: value type
    nullptr,  // 3 菜单: menu items are served by the runtime
    nullptr,  // 4 字体: value type
    nullptr,  // 5 编辑框: EditBoxGetInterface
    nullptr,  // 6 图片框: PicBoxGetInterface
    ShapeBoxGetInterface,  // 7 外形框
    nullptr,  // 8 画板: DrawPanelGetInterface
    GroupBoxGetInterface,  // 9 分组框
    nullptr,  // 10 标签: LabelGetInterface
    ButtonGetInterface,  // 11 按钮
    nullptr,  // 12 选择框: CheckBoxGetInterface
    nullptr,  // 13 单选框: RadioBoxGetInterface
    nullptr,  // 14 组合框: ComboBoxGetInterface
    nullptr,  // 15 列表框: ListBoxGetInterface
    nullptr,  // 16 选择列表框: ChkListBoxGetInterface
    nullptr,  // 17 横向滚动条: HScrollBarGetInterface
    nullptr,  // 18 纵向滚动条: VScrollBarGetInterface
    nullptr,  // 19 进度条: ProcessBarGetInterface
    nullptr,  // 20 滑块条: SliderBarGetInterface
    nullptr,  // 21 选择夹: TabGetInterface
    nullptr,  // 22 影像框: AnimateBoxGetInterface
    nullptr,  // 23 日期框: DatePickerGetInterface
    nullptr,  // 24 月历: MonthCalendarGetInterface
    nullptr,  // 25 驱动器框: DriverBoxGetInterface
    nullptr,  // 26 目录框: DirBoxGetInterface
    nullptr,  // 27 文件框: FileBoxGetInterface
    nullptr,  // 28 颜色选择器: ColorPickerGetInterface
    nullptr,  // 29 超级链接框: HyperLinkerGetInterface
    nullptr,  // 30 调节器: SpinGetInterface
    nullptr,  // 31 通用对话框: CommonDlgGetInterface
    nullptr,  // 32 时钟: TimerGetInterface
    nullptr,  // 33 打印机: PrinterGetInterface
    nullptr,  // 34 字段信息: value type
    nullptr,  // 35 数据报 (UDP2): UDP2GetInterface
    nullptr,  // 36 数据报 (UDP): UDPGetInterface
    nullptr,  // 37 客户: ClientGetInterface
    nullptr,  // 38 服务器: ServerGetInterface
    nullptr,  // 39 端口: SerialPortGetInterface
    nullptr,  // 40 打印设置信息: value type
    nullptr,  // 41 表格: GridGetInterface
    nullptr,  // 42 数据源: DataSrcGetInterface
    nullptr,  // 43 通用提供者: NProviderGetInterface
    nullptr,  // 44 数据库提供者: DBProviderGetInterface
    nullptr,  // 45 图形按钮: PicBtnGetInterface
    nullptr,  // 46 外部数据库: ODBCDBGetInterface
    nullptr,  // 47 外部数据提供者: ODBCProviderGetInterface
    nullptr,  // 48 对象: value type
    nullptr,  // 49 变体型: value type
    nullptr,  // 50 变体类型: value type
    nullptr,  // 51 无法载入的窗口组件: ErrorControlGetInterface
};
