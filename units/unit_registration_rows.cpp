// The unit types this layer serves, one row each: the core type and the
// type's interface function. A new unit adds its row here; types not
// listed keep no interface function (the core reports them as not loadable).
#include "button_unit.h"
#include "core_data_types.h"
#include "error_control_unit.h"
#include "group_box_unit.h"
#include "hyper_linker_unit.h"
#include "pic_btn_unit.h"
#include "shape_box_unit.h"
#include "win_form_props.h"

namespace {
struct UnitRegistrationRow {
  CoreType type;
  UnitInterfaceFn interfaceFn;
};

constexpr UnitRegistrationRow kUnitRows[] = {
    {CORE_WINDOW, WinFormGetInterface},
    {CORE_SHAPE_BOX, ShapeBoxGetInterface},
    {CORE_GROUP_BOX, GroupBoxGetInterface},
    {CORE_BUTTON, ButtonGetInterface},
    {CORE_ERROR_CONTROL, ErrorControlGetInterface},
    {CORE_HYPER_LINKER, HyperLinkerGetInterface},
    {CORE_PIC_BUTTON, PicBtnGetInterface},
};

struct UnitRegistration {
  UnitRegistration() {
    for (const UnitRegistrationRow& row : kUnitRows) RegisterUnitInterface(row.type, row.interfaceFn);
  }
} registration;
}  // namespace
