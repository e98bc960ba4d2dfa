// Menus from menu-item records: command ids by place, drop-downs by level,
// hidden items, separators, shortcut texts and accelerators.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "builder_names.h"
#include "menu_builder.h"
#include "record_list.h"

namespace {
// One row of a test menu. Rows stand in block order, and a row belongs to the nearest earlier row
// whose level is one less; level 0 is the bar itself. In the flags used here, 1 hides an item, and
// 6 both grays and checks it.
struct Item {
  int level;
  const char* caption;
  int shortcut = 0;
  int flags = 0;
};

// A record list holding the items back to back, as a window's menu block.
class MenuBlock {
public:
  explicit MenuBlock(const std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      MenuItemSpec spec;
      spec.level = items[i].level;
      spec.caption = items[i].caption;
      spec.shortcut = items[i].shortcut;
      spec.flags = items[i].flags;
      kobuild::Bytes bytes = kobuild::MenuItemRecordBytes(spec);
      // Record ids start at 10 and have nothing to do with the command ids, which the tests expect
      // to be 20000 plus the item's place.
      list_.AppendWithId(MenuItemId(static_cast<uint32_t>(10 + i)), bytes.data(), static_cast<int>(bytes.size()));
    }
  }
  uint8_t* First() { return list_.GetAt(0); }
  int Count() const { return list_.GetCount(); }

private:
  CUnitRecordList list_;
};

// Reads by position, so drop-down titles, which have no command id, can be read too. Text beyond
// 63 characters is cut, and a position that does not exist gives an empty string.
std::string TextOf(HMENU menu, UINT position) {
  char text[64] = {};
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}
}  // namespace

TEST(MenuBuilder, CommandIdsFollowThePlaceInTheBlock) {
  // Places count from 0 through the whole block, drop-down titles and separators included: 打开 is
  // 1, the separator 2, 保存 3, 编辑 4 and 复制 5. Hence the ids 20001, 20003 and 20005.
  MenuBlock block({{0, "文件"}, {1, "打开"}, {1, "-"}, {1, "保存", 19}, {0, "编辑"}, {1, "复制"}});
  HACCEL accelerators = nullptr;
  HMENU bar = BuildMenu(block.First(), block.Count(), -1, 0, &accelerators, 0);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(TextOf(bar, 0), "文件");
  EXPECT_EQ(TextOf(bar, 1), "编辑");
  HMENU file = GetSubMenu(bar, 0), edit = GetSubMenu(bar, 1);
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), 20001u);
  MENUITEMINFOA info{sizeof info, MIIM_FTYPE | MIIM_ID};
  GetMenuItemInfoA(file, 1, TRUE, &info);
  EXPECT_TRUE(info.fType & MFT_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(file, 2), 20003u);
  // Shortcut 19 is the nineteenth letter, S; its text follows the caption after a tab.
  EXPECT_EQ(TextOf(file, 2), "保存\tCtrl+S");
  EXPECT_EQ(GetMenuItemID(edit, 0), 20005u);

  ASSERT_NE(accelerators, nullptr);
  ACCEL key{};
  ASSERT_EQ(CopyAcceleratorTableA(accelerators, &key, 1), 1);
  EXPECT_EQ(key.cmd, 20003);
  EXPECT_EQ(key.key, 'S');
  EXPECT_EQ(key.fVirt, FCONTROL | FVIRTKEY | FNOINVERT);
  // The table and the menu belong to the caller. Destroying the bar destroys its drop-downs as
  // well.
  DestroyAcceleratorTable(accelerators);
  DestroyMenu(bar);
}

TEST(MenuBuilder, HiddenDropDownsKeepTheIdsOfLaterItems) {
  // The hidden 甲 and its sub-item still use up places 0 and 1, and the hidden 乙二 place 4, so the
  // two visible leaves are 3 and 5.
  MenuBlock block({{0, "甲", 0, 1}, {1, "甲一"}, {0, "乙"}, {1, "乙一", 77}, {1, "乙二", 0, 1}, {1, "乙三", 0, 6}});
  // Starts as a non-null value, so the null found below must have been written by BuildMenu.
  HACCEL accelerators = reinterpret_cast<HACCEL>(1);
  HMENU bar = BuildMenu(block.First(), block.Count(), -1, 0, &accelerators, 0);
  ASSERT_EQ(GetMenuItemCount(bar), 1) << "the hidden drop-down is left out";
  HMENU second = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(second), 2) << "the hidden leaf is left out";
  EXPECT_EQ(GetMenuItemID(second, 0), 20003u);
  EXPECT_EQ(TextOf(second, 0), "乙一") << "shortcut 77 shows no text";
  EXPECT_EQ(GetMenuItemID(second, 1), 20005u);
  UINT state = GetMenuState(second, 1, MF_BYPOSITION);
  EXPECT_TRUE(state & MF_GRAYED);
  EXPECT_TRUE(state & MF_CHECKED);
  EXPECT_EQ(accelerators, nullptr) << "no shortcut with a key: no table";
  DestroyMenu(bar);
}

TEST(MenuBuilder, NestedDropDownsAndEmptyOnes) {
  MenuBlock block({{0, "甲"}, {1, "子"}, {2, "孙"}, {1, "次"}, {0, "空"}});
  HMENU bar = BuildMenu(block.First(), block.Count(), -1, 0, nullptr, 0);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  HMENU first = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(first), 2);
  HMENU nested = GetSubMenu(first, 0);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(GetMenuItemID(nested, 0), 20002u);
  // The level falls from 2 back to 1 after 孙, so 次 joins the first drop-down, not the nested one.
  EXPECT_EQ(GetMenuItemID(first, 1), 20003u);
  HMENU empty = GetSubMenu(bar, 1);
  ASSERT_NE(empty, nullptr) << "a top-level item without sub-items is still a drop-down";
  EXPECT_EQ(GetMenuItemCount(empty), 0);
  DestroyMenu(bar);

  // A context menu of one item: its sub-items, with the same ids as in the bar.
  HMENU context = BuildMenu(block.First(), block.Count(), 20000, 0, nullptr, 0);
  // Built anew after the bar was destroyed; 20000 picks the item at place 0, 甲.
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(GetMenuItemCount(context), 2);
  EXPECT_EQ(GetMenuItemID(context, 1), 20003u);
  DestroyMenu(context);
}

TEST(MenuBuilder, ShortcutTexts) {
  struct Case {
    int index;
    // The cases sit at the edges of the ranges: 1 to 26 are the letters, 27 to 38 the plain
    // function keys, and the modified ones run up to 74. Values outside, and 0, have no text.
    const char* text;
  } cases[] = {{0, nullptr}, {1, "Ctrl+A"}, {26, "Ctrl+Z"}, {27, "F1"}, {38, "F12"}, {39, "Ctrl+F1"},
               {51, "Shift+F1"}, {74, "Ctrl+Shift+F12"}, {75, "Ins"}, {76, "Del"}, {77, nullptr}, {78, nullptr},
               {-1, nullptr}};
  for (const Case& c : cases) {
    const char* text = GetShortcutText(c.index);
    if (c.text) {
      ASSERT_NE(text, nullptr) << c.index;
      EXPECT_STREQ(text, c.text) << c.index;
    } else {
      EXPECT_EQ(text, nullptr) << c.index;
    }
  }
}
