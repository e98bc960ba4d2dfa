// Mutation runs over window-template archives and unit property records.
// Seeds: template archives written by the image builder (a form with a
// shape box, a group box holding a button, menu items, fonts and pictures)
// and each unit type's property record. Every case is read as a template
// archive through CWindowRegistry::Serialize, as the loader reads it (an
// archive exception is the loader's fatal error, here simply a refusal), and
// as every unit type's record: LoadUnitProps, SaveUnitProps and the type's
// text conversion. What loads must save again and load to the same bytes.
#include <windows.h>

#include <string>
#include <vector>

#include "archive.h"
#include "builder_names.h"
#include "button_props.h"
#include "core_data_types.h"
#include "exceptions.h"
#include "group_box_props.h"
#include "mem_file.h"
#include "mutation.h"
#include "program_code.h"
#include "runtime_app.h"
#include "shape_box_props.h"
#include "unit_entries.h"
#include "unit_props.h"
#include "unit_record.h"
#include "win_form_props.h"
#include "window_registry.h"

namespace {
using Seed = std::vector<uint8_t>;

Seed Saved(CUnitProps& props) {
  int size = 0;
  HGLOBAL block = SaveUnitProps(&props, &size);
  if (!block) mutation::Fail("a seed record does not save");
  auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  Seed bytes(p, p + size);
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

std::string FontData(const char* face, LONG height) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = FW_BOLD;
  lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
  return std::string(reinterpret_cast<const char*>(&font), sizeof font);
}

// The unit records of the seeds, each type once with every field filled.
struct Records {
  Seed form, shape, group, button;
  Records() {
    CWinFormProps f;
    f.m_caption = "窗口";
    f.m_className = "K";
    f.m_helpFile = "h.hlp";
    f.m_picture.Append("\x42\x4D\x00\x01", 4);
    f.m_icon.Append("\x00\x00\x01\x00", 4);
    f.m_music.Append("RIFF", 4);
    form = Saved(f);
    CShapeBoxProps s;
    s.m_shape = SHAPE_ROUND_RECT;
    s.m_lineWidth = 3;
    s.m_fillColour = 0xFF0000;
    shape = Saved(s);
    CGroupBoxProps g;
    g.m_caption = "分组";
    std::string font = FontData("宋体", -16);
    g.m_font.Append(font.data(), static_cast<int>(font.size()));
    group = Saved(g);
    CButtonProps b;
    b.m_caption = "确定";
    b.m_picture.Append("\x42\x4D", 2);
    font = FontData("Arial", 20);
    b.m_font.Append(font.data(), static_cast<int>(font.size()));
    button = Saved(b);
  }
};

UnitRecordSpec Unit(uint32_t type, const char* name, uint32_t parent, const Seed& props) {
  UnitRecordSpec s;
  s.typeCode = type;
  s.name = name;
  s.left = s.top = 10;
  s.width = 100;
  s.height = 40;
  s.flags = kUnitVisible;
  s.parentId = parent;
  s.events = {{0, 0x10}, {1, kNoHandler}};
  s.propertyData = props;
  return s;
}

Seed Template(const Records& r) {
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(WindowId(1));
  w.text1 = "主窗口";
  UnitRecordSpec own = kotest::FormRecord("窗口", 40, 40, 300, 200);
  own.children = {UnitId(3), UnitId(4)};
  own.events = {{0, 0x10}};
  w.records.addUnit(WindowRecordId(2), own);
  w.records.addUnit(UnitId(3), Unit(CORE_SHAPE_BOX, "形状1", 0, r.shape));
  UnitRecordSpec group = Unit(CORE_GROUP_BOX, "分组1", 0, r.group);
  group.children = {UnitId(5)};
  w.records.addUnit(UnitId(4), group);
  UnitRecordSpec button = Unit(CORE_BUTTON, "按钮1", UnitId(4), r.button);
  button.cursorData = {1, 0, 0, 0};
  button.tag = "标记";
  w.records.addUnit(UnitId(5), button);
  MenuItemSpec item;
  item.name = "菜单1";
  item.caption = "文件(&F)";
  item.handler = 0x20;
  w.records.addMenuItem(MenuItemId(6), item);
  item.caption = "-";
  item.level = 1;
  item.handler = kNoHandler;
  w.records.addMenuItem(MenuItemId(7), item);
  WindowTemplate& second = t.addWindow(WindowId(8));
  second.records.addUnit(WindowRecordId(9), kotest::FormRecord("第二", 0, 0, 100, 100));
  return t.bytes();
}

// Answers whether the bytes loaded as a template archive.
bool ReadTemplate(const uint8_t* data, size_t size) {
  CWindowRegistry registry(&theApp);
  try {
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load, 4096);
    registry.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  // What loaded is walked as the runtime walks it.
  for (int w = 0; w < registry.GetCount(); ++w) {
    CUnitRecordList& units = registry.RecordAt(w)->units;
    for (int i = 0; i < units.GetCount(); ++i) {
      int length = 0;
      uint8_t* record = units.GetAt(i, &length);
      if (!units.IsMenuItemAt(i)) units.GetPropertyData(record, &length);
    }
  }
  return true;
}

// Reads every text it is handed to its NUL, as a real converter does.
void __stdcall ReadEveryText(char* text, int, uint32_t) {
  volatile char last = 0;
  for (const char* p = text; *p; ++p) last = *p;
}

// One type's record paths: load, save, load the saved bytes (they must
// load and save to the same bytes), convert the texts.
template <class Props>
void ReadRecord(const uint8_t* data, size_t size, UnitConvertTextsFn convert, const char* type) {
  Props props;
  if (LoadUnitProps(&props, data, static_cast<int>(size)) != 1) return;
  int saved = 0;
  HGLOBAL block = SaveUnitProps(&props, &saved);
  if (!block) mutation::Fail(std::string(type) + ": a record that loads does not save");
  std::vector<uint8_t> first(static_cast<uint8_t*>(GlobalLock(block)), static_cast<uint8_t*>(GlobalLock(block)) + saved);
  GlobalUnlock(block);
  GlobalUnlock(block);
  GlobalFree(block);
  Props again;
  if (LoadUnitProps(&again, first.data(), static_cast<int>(first.size())) != 1)
    mutation::Fail(std::string(type) + ": a saved record does not load");
  if (Saved(again) != first) mutation::Fail(std::string(type) + ": a saved record does not save the same again");
  if (convert) {
    int length = static_cast<int>(size);
    if (HGLOBAL converted = convert(data, &length, &ReadEveryText, 0)) GlobalFree(converted);
  }
}

void Body(const uint8_t* data, size_t size) {
  ReadTemplate(data, size);
  ReadRecord<CWinFormProps>(data, size, WinFormConvertTexts, "form");
  ReadRecord<CShapeBoxProps>(data, size, nullptr, "shape box");
  ReadRecord<CGroupBoxProps>(data, size, GroupBoxConvertTexts, "group box");
  ReadRecord<CButtonProps>(data, size, ButtonConvertTexts, "button");
}
}  // namespace

int main(int argc, char** argv) {
  mutation::Options options = mutation::ParseOptions(argc, argv, 20000);
  Records r;
  std::vector<Seed> seeds = {Template(r), r.form, r.shape, r.group, r.button};
  if (!ReadTemplate(seeds[0].data(), seeds[0].size())) mutation::Fail("the seed template does not load");
  // The template's leading fields: the id table's length, the first ids and
  // slots, the first window's id, value and text lengths, its record count
  // and buffer length; the records' versions and first sizes.
  std::vector<size_t> fields = {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80};
  mutation::Run(options, seeds, fields, Body);
  return 0;
}
