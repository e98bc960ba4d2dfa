// The unit types this layer serves, one row each: the core type number and
// the type's interface function. A new unit adds its row here; types not
// listed keep no interface function (the core reports them as not loadable).
#include "button_unit.h"
#include "core_data_types.h"
#include "group_box_unit.h"
#include "shape_box_unit.h"
#include "win_form_props.h"

namespace {
struct UnitRegistrationRow {
  int typeNumber;
  UnitInterfaceFn interfaceFn;
};

constexpr UnitRegistrationRow kUnitRows[] = {
    {1, WinFormGetInterface},    // 窗口
    {7, ShapeBoxGetInterface},   // 外形框
    {9, GroupBoxGetInterface},   // 分组框
    {11, ButtonGetInterface},    // 按钮
};

struct UnitRegistration {
  UnitRegistration() {
    for (const UnitRegistrationRow& row : kUnitRows) RegisterUnitInterface(row.typeNumber, row.interfaceFn);
  }
} registration;
}  // namespace
