// The own properties of the core unit types (the entries after the eight
// common ones), one row per property in index order: its PROP_TYPE_ code and
// its PropertyInfo state word. InitCoreDataTypes builds the tables from them,
// and each unit's own property table is checked against its type's rows when
// it compiles.
// The drawing panel's rows from own index 7 on and the printer's from own
// index 2 on are written by their units' initialisers.
#pragma once
#include <cstddef>

#include "core_data_types.h"
#include "property_types.h"

namespace core_properties {
// Builds one row. A row that names no state word gets 0x8000, so P(PROP_TYPE_BOOL) is
// {PROP_TYPE_BOOL, 0x8000}. Being constexpr, the arrays below are constant data, which matters
// because InitCoreDataTypes reads them during static initialisation.
inline constexpr OwnProperty P(uint16_t type, uint16_t state = 0x8000) { return {type, state}; }

// Row i becomes property 8 + i: the icon row, own index 12, is property 20. The 24 rows and the 8
// common entries make the 32 that kTypes declares. FillTable stops at whichever ends first, so a
// row added here without raising that count is dropped, and a count raised alone leaves an entry
// that FillTable does not write.
inline constexpr OwnProperty kWindow[] = {
    P(PROP_TYPE_TEXT),        P(PROP_TYPE_CHOICE),         P(PROP_TYPE_BACKCOLOR), P(PROP_TYPE_PICTURE),
    P(PROP_TYPE_CHOICE, 0x8001), P(PROP_TYPE_SOUND),       P(PROP_TYPE_CHOICE, 0x8001), P(PROP_TYPE_BOOL),
    P(PROP_TYPE_BOOL, 0x8001), P(PROP_TYPE_BOOL, 0x8001),  P(PROP_TYPE_CHOICE),    P(PROP_TYPE_BOOL),
    P(PROP_TYPE_ICON),        P(PROP_TYPE_BOOL),           P(PROP_TYPE_BOOL),      P(PROP_TYPE_BOOL),
    P(PROP_TYPE_FILENAME, 0x8001), P(PROP_TYPE_INT, 0x8001), P(PROP_TYPE_BOOL),    P(PROP_TYPE_BOOL),
    P(PROP_TYPE_CHOICE),      P(PROP_TYPE_BOOL),           P(PROP_TYPE_BOOL),      P(PROP_TYPE_TEXT),
};
// Caption, checked, disabled, visible; menu items have no common properties.
inline constexpr OwnProperty kMenu[] = {P(PROP_TYPE_TEXT), P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL)};
// 21 rows, 29 properties in all. The data source and data column close the table as properties 27
// and 28.
inline constexpr OwnProperty kEditBox[] = {
    P(PROP_TYPE_TEXT),   P(PROP_TYPE_CHOICE), P(PROP_TYPE_COLOR),  P(PROP_TYPE_BACKCOLOR),     P(PROP_TYPE_FONT),
    P(PROP_TYPE_BOOL),   P(PROP_TYPE_INT),    P(PROP_TYPE_BOOL),   P(PROP_TYPE_CHOICE),        P(PROP_TYPE_CHOICE),
    P(PROP_TYPE_CHOICE), P(PROP_TYPE_TEXT, 0x8001), P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE),  P(PROP_TYPE_INT, 0x8001),
    P(PROP_TYPE_INT, 0x8001), P(PROP_TYPE_INT), P(PROP_TYPE_INT),  P(PROP_TYPE_TEXT, 0x8008),  P(PROP_TYPE_DATA_SOURCE),
    P(PROP_TYPE_DATA_COLUMN),
};
// Seven rows for 15 properties; the data source and column are properties 13 and 14.
inline constexpr OwnProperty kPicBox[] = {
    P(PROP_TYPE_CHOICE), P(PROP_TYPE_BACKCOLOR),   P(PROP_TYPE_PICTURE),     P(PROP_TYPE_CHOICE),
    P(PROP_TYPE_BOOL),   P(PROP_TYPE_DATA_SOURCE), P(PROP_TYPE_DATA_COLUMN),
};
// As long as kPicBox, but with other types in other places, so a mix-up of the two would not show
// in the property count.
inline constexpr OwnProperty kShapeBox[] = {
    P(PROP_TYPE_BACKCOLOR), P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE),        P(PROP_TYPE_CHOICE),
    P(PROP_TYPE_INT),       P(PROP_TYPE_COLOR),  P(PROP_TYPE_COLOR_OR_NONE),
};
// The static part of the drawing panel's table (own 0-6).
inline constexpr OwnProperty kDrawPanel[] = {
    P(PROP_TYPE_CHOICE), P(PROP_TYPE_BACKCOLOR), P(PROP_TYPE_PICTURE), P(PROP_TYPE_CHOICE, 0x8001),
    P(PROP_TYPE_BOOL, 0x8002), P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE),
};
// Five rows for 13 properties. kDriverBox holds the same list as a separate array, so either type
// can change without moving the other's indexes.
inline constexpr OwnProperty kGroupBox[] = {
    P(PROP_TYPE_TEXT), P(PROP_TYPE_CHOICE), P(PROP_TYPE_COLOR), P(PROP_TYPE_BACKCOLOR), P(PROP_TYPE_FONT),
};
// 21 rows like the edit box, but in another order: the font is own index 7 here, property 15,
// while in kEditBox it is own index 4, property 12. An index that is right for one type is
// therefore wrong for the other.
inline constexpr OwnProperty kLabel[] = {
    P(PROP_TYPE_TEXT),          P(PROP_TYPE_CHOICE),        P(PROP_TYPE_CHOICE),        P(PROP_TYPE_INT),
    P(PROP_TYPE_COLOR_OR_NONE), P(PROP_TYPE_COLOR_OR_NONE), P(PROP_TYPE_COLOR_OR_NONE), P(PROP_TYPE_FONT),
    P(PROP_TYPE_COLOR),         P(PROP_TYPE_BACKCOLOR),     P(PROP_TYPE_PICTURE),       P(PROP_TYPE_CHOICE),
    P(PROP_TYPE_CHOICE),        P(PROP_TYPE_COLOR_OR_NONE), P(PROP_TYPE_COLOR_OR_NONE), P(PROP_TYPE_COLOR_OR_NONE),
    P(PROP_TYPE_CHOICE),        P(PROP_TYPE_BOOL),          P(PROP_TYPE_CHOICE),        P(PROP_TYPE_DATA_SOURCE),
    P(PROP_TYPE_DATA_COLUMN),
};
// Six rows for 14 properties. The text row is property 10 here, but property 11 in kCheckBox,
// which has one more row before it.
inline constexpr OwnProperty kButton[] = {
    P(PROP_TYPE_PICTURE), P(PROP_TYPE_CHOICE), P(PROP_TYPE_TEXT), P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE), P(PROP_TYPE_FONT),
};
// The radio box has the first eleven of these; the data binding is the check box's alone.
inline constexpr OwnProperty kCheckBox[] = {
    P(PROP_TYPE_PICTURE), P(PROP_TYPE_BOOL),      P(PROP_TYPE_BOOL), P(PROP_TYPE_TEXT),        P(PROP_TYPE_BOOL),
    P(PROP_TYPE_CHOICE),  P(PROP_TYPE_CHOICE),    P(PROP_TYPE_COLOR), P(PROP_TYPE_BACKCOLOR),  P(PROP_TYPE_FONT),
    P(PROP_TYPE_BOOL),    P(PROP_TYPE_DATA_SOURCE), P(PROP_TYPE_DATA_COLUMN),
};
// The cut leaves out the last two of the thirteen rows, and 8 + 11 gives the radio box its 19
// properties. The number depends on the row order: a row inserted among the first eleven also
// enters the radio box's table and pushes its last row past the cut unless this count and the one
// in kTypes grow too.
inline constexpr int kRadioBoxCount = 11;
// 17 rows for 25 properties. The data source and column are not last here: they are properties 22
// and 23, and a truth value with its own state word follows as 24.
inline constexpr OwnProperty kComboBox[] = {
    P(PROP_TYPE_CHOICE),      P(PROP_TYPE_TEXT, 0x8001), P(PROP_TYPE_INT, 0x8001), P(PROP_TYPE_INT, 0x8001),
    P(PROP_TYPE_INT, 0x8001), P(PROP_TYPE_TEXT, 0x8009), P(PROP_TYPE_BOOL),        P(PROP_TYPE_INT),
    P(PROP_TYPE_COLOR),       P(PROP_TYPE_BACKCOLOR),    P(PROP_TYPE_FONT),        P(PROP_TYPE_INT),
    P(PROP_TYPE_BLOB),        P(PROP_TYPE_BLOB),         P(PROP_TYPE_DATA_SOURCE), P(PROP_TYPE_DATA_COLUMN),
    P(PROP_TYPE_BOOL, 0x8010),
};
// Ends with the same three rows as kComboBox, but as properties 19, 20 and 21, since this table
// has 14 rows instead of 17.
inline constexpr OwnProperty kListBox[] = {
    P(PROP_TYPE_CHOICE), P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL),        P(PROP_TYPE_INT),         P(PROP_TYPE_COLOR),
    P(PROP_TYPE_BACKCOLOR), P(PROP_TYPE_FONT), P(PROP_TYPE_BOOL),     P(PROP_TYPE_INT),         P(PROP_TYPE_BLOB),
    P(PROP_TYPE_BLOB),   P(PROP_TYPE_DATA_SOURCE), P(PROP_TYPE_DATA_COLUMN), P(PROP_TYPE_BOOL, 0x8010),
};
// Nine rows for 17 properties. It starts like kListBox but has no colour rows, so the two tables
// part at own index 4.
inline constexpr OwnProperty kChkListBox[] = {
    P(PROP_TYPE_CHOICE), P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL), P(PROP_TYPE_INT),  P(PROP_TYPE_BOOL),
    P(PROP_TYPE_FONT),   P(PROP_TYPE_INT),  P(PROP_TYPE_BLOB), P(PROP_TYPE_BLOB),
};
// Both scroll bars.
inline constexpr OwnProperty kScrollBar[] = {
    P(PROP_TYPE_INT), P(PROP_TYPE_INT), P(PROP_TYPE_INT), P(PROP_TYPE_INT), P(PROP_TYPE_INT), P(PROP_TYPE_BOOL),
};
// Six rows, the same number as kScrollBar, so only the types tell the two apart; here three
// choices come before the integers.
inline constexpr OwnProperty kProcessBar[] = {
    P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE), P(PROP_TYPE_INT), P(PROP_TYPE_INT), P(PROP_TYPE_INT),
};
// Twelve rows for 20 properties; the run of integers from own index 5 on makes properties 13 to
// 19, which differ by position alone.
inline constexpr OwnProperty kSliderBar[] = {
    P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE), P(PROP_TYPE_INT), P(PROP_TYPE_BOOL), P(PROP_TYPE_INT),
    P(PROP_TYPE_INT),    P(PROP_TYPE_INT),    P(PROP_TYPE_INT),    P(PROP_TYPE_INT), P(PROP_TYPE_INT),  P(PROP_TYPE_INT),
};
// Eight rows for 16 properties. Three of them pass their own state word, at properties 12, 14 and
// 15.
inline constexpr OwnProperty kTab[] = {
    P(PROP_TYPE_CHOICE), P(PROP_TYPE_BOOL), P(PROP_TYPE_FONT),         P(PROP_TYPE_BLOB),
    P(PROP_TYPE_INT, 0x8008), P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL, 0x8001), P(PROP_TYPE_BACKCOLOR, 0x8001),
};
inline constexpr OwnProperty kAnimateBox[] = {
    P(PROP_TYPE_FILENAME), P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL), P(PROP_TYPE_INT),
};
// The three date-times are own indexes 2 to 4, properties 10 to 12.
inline constexpr OwnProperty kDatePicker[] = {
    P(PROP_TYPE_BOOL), P(PROP_TYPE_CHOICE), P(PROP_TYPE_DATETIME),    P(PROP_TYPE_DATETIME),     P(PROP_TYPE_DATETIME),
    P(PROP_TYPE_FONT), P(PROP_TYPE_CHOICE), P(PROP_TYPE_DATA_SOURCE), P(PROP_TYPE_DATA_COLUMN),
};
// 20 rows for 28 properties. The date-times stand in two groups, properties 13 to 15 and 18 to 19,
// with a truth value and an integer between them.
inline constexpr OwnProperty kMonthCalendar[] = {
    P(PROP_TYPE_BOOL),     P(PROP_TYPE_BOOL),      P(PROP_TYPE_CHOICE),    P(PROP_TYPE_BOOL),     P(PROP_TYPE_INT),
    P(PROP_TYPE_DATETIME), P(PROP_TYPE_DATETIME),  P(PROP_TYPE_DATETIME),  P(PROP_TYPE_BOOL),     P(PROP_TYPE_INT),
    P(PROP_TYPE_DATETIME), P(PROP_TYPE_DATETIME),  P(PROP_TYPE_FONT),      P(PROP_TYPE_COLOR),    P(PROP_TYPE_BACKCOLOR),
    P(PROP_TYPE_BACKCOLOR), P(PROP_TYPE_COLOR),    P(PROP_TYPE_BACKCOLOR), P(PROP_TYPE_COLOR),    P(PROP_TYPE_CHOICE),
};
inline constexpr OwnProperty kDriverBox[] = {
    P(PROP_TYPE_TEXT), P(PROP_TYPE_CHOICE), P(PROP_TYPE_COLOR), P(PROP_TYPE_BACKCOLOR), P(PROP_TYPE_FONT),
};
// One row fewer than kDriverBox: without the text colour, the background colour and font move down
// to properties 10 and 11 from 11 and 12.
inline constexpr OwnProperty kDirBox[] = {P(PROP_TYPE_TEXT), P(PROP_TYPE_CHOICE), P(PROP_TYPE_BACKCOLOR), P(PROP_TYPE_FONT)};
// 15 rows for 23 properties; the two date-times are properties 17 and 18.
inline constexpr OwnProperty kFileBox[] = {
    P(PROP_TYPE_TEXT),     P(PROP_TYPE_TEXT),     P(PROP_TYPE_BOOL),   P(PROP_TYPE_TEXT),  P(PROP_TYPE_BOOL),
    P(PROP_TYPE_BOOL),     P(PROP_TYPE_BOOL),     P(PROP_TYPE_BOOL),   P(PROP_TYPE_BOOL),  P(PROP_TYPE_DATETIME),
    P(PROP_TYPE_DATETIME), P(PROP_TYPE_CHOICE),   P(PROP_TYPE_COLOR),  P(PROP_TYPE_BACKCOLOR), P(PROP_TYPE_FONT),
};
inline constexpr OwnProperty kColorPicker[] = {P(PROP_TYPE_COLOR_OR_NONE), P(PROP_TYPE_BOOL)};
// Ten rows for 18 properties; the three PROP_TYPE_COLOR rows are properties 12 to 14, told apart
// by position alone.
inline constexpr OwnProperty kHyperLinker[] = {
    P(PROP_TYPE_TEXT),  P(PROP_TYPE_CHOICE), P(PROP_TYPE_TEXT, 0x8001), P(PROP_TYPE_TEXT, 0x8001), P(PROP_TYPE_COLOR),
    P(PROP_TYPE_COLOR), P(PROP_TYPE_COLOR),  P(PROP_TYPE_BACKCOLOR),    P(PROP_TYPE_CHOICE),       P(PROP_TYPE_FONT),
};
inline constexpr OwnProperty kSpin[] = {P(PROP_TYPE_CHOICE), P(PROP_TYPE_BOOL)};
// 22 rows for 30 properties. State 0x8002 stands at own indexes 0, 11 and 18, that is properties
// 8, 19 and 26, so a row inserted or moved must keep its state word with it.
inline constexpr OwnProperty kCommonDlg[] = {
    P(PROP_TYPE_CHOICE, 0x8002), P(PROP_TYPE_TEXT), P(PROP_TYPE_TEXT), P(PROP_TYPE_TEXT), P(PROP_TYPE_INT, 0x8001),
    P(PROP_TYPE_TEXT),  P(PROP_TYPE_TEXT),  P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL),
    P(PROP_TYPE_BOOL),  P(PROP_TYPE_BOOL, 0x8002), P(PROP_TYPE_COLOR), P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL),
    P(PROP_TYPE_BOOL),  P(PROP_TYPE_BOOL),  P(PROP_TYPE_TEXT), P(PROP_TYPE_INT, 0x8002), P(PROP_TYPE_TEXT),
    P(PROP_TYPE_CHOICE), P(PROP_TYPE_INT, 0x8001),
};
// The period in milliseconds.
inline constexpr OwnProperty kTimer[] = {P(PROP_TYPE_INT)};
// The static part of the printer's table (own 0-1).
inline constexpr OwnProperty kPrinter[] = {P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE)};
// Mode, pushed, the normal, hover, pressed and disabled pictures, transparent colour.
inline constexpr OwnProperty kPicBtn[] = {
    P(PROP_TYPE_CHOICE), P(PROP_TYPE_BOOL), P(PROP_TYPE_PICTURE), P(PROP_TYPE_PICTURE),
    P(PROP_TYPE_PICTURE), P(PROP_TYPE_PICTURE), P(PROP_TYPE_BACKCOLOR),
};
// The port of the datagram and server units; both datagram types share it.
inline constexpr OwnProperty kPort[] = {P(PROP_TYPE_INT)};
// Twelve rows for 20 properties. The first four are plain integers, so swapping two of them would
// change no type that a check could compare.
inline constexpr OwnProperty kSerialPort[] = {
    P(PROP_TYPE_INT), P(PROP_TYPE_INT),  P(PROP_TYPE_INT),    P(PROP_TYPE_INT),    P(PROP_TYPE_BOOL),   P(PROP_TYPE_TEXT),
    P(PROP_TYPE_INT), P(PROP_TYPE_BOOL), P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE), P(PROP_TYPE_CHOICE),
};
// Ten rows for 18 properties; the data source comes first here, as property 8, and no data column
// goes with it.
inline constexpr OwnProperty kGrid[] = {
    P(PROP_TYPE_DATA_SOURCE), P(PROP_TYPE_COLOR), P(PROP_TYPE_COLOR), P(PROP_TYPE_INT),  P(PROP_TYPE_BOOL),
    P(PROP_TYPE_BOOL),        P(PROP_TYPE_BOOL),  P(PROP_TYPE_BOOL),  P(PROP_TYPE_BOOL), P(PROP_TYPE_BOOL),
};
// Provider name, read-only, insert allowed, delete allowed.
inline constexpr OwnProperty kDataSrc[] = {P(PROP_TYPE_TEXT), P(PROP_TYPE_INT), P(PROP_TYPE_INT), P(PROP_TYPE_INT)};
// Row count, column count.
inline constexpr OwnProperty kNProvider[] = {P(PROP_TYPE_INT), P(PROP_TYPE_INT)};
// Database file name, byte-set mode, password.
inline constexpr OwnProperty kDBProvider[] = {P(PROP_TYPE_TEXT), P(PROP_TYPE_INT), P(PROP_TYPE_TEXT)};
// Connection text, table name or query text.
inline constexpr OwnProperty kODBCProvider[] = {P(PROP_TYPE_TEXT), P(PROP_TYPE_TEXT)};

// Takes the length from the array itself, so adding a row needs no count here. A caller may pass a
// smaller count to use only the leading rows, as the radio box does with 11 of 13; a count above N
// would let FillTable read past the array. The result points at the array without copying it, so
// the argument must have static storage, as the tables above do.
template <size_t N>
inline constexpr OwnPropertyRows Rows(const OwnProperty (&rows)[N], int count = N) {
  return {rows, count};
}
// The zero count ends FillTable's loop before the null pointer is read. It also serves a type with
// common properties alone: the client unit declares 8 and gets just those.
inline constexpr OwnPropertyRows kNone = {nullptr, 0};

// Indexed by type number - 1.
inline constexpr OwnPropertyRows CoreOwnProperties[kCoreTypeCount] = {
    Rows(kWindow),        kNone,               Rows(kMenu),         kNone,               // 1-4
    Rows(kEditBox),       Rows(kPicBox),       Rows(kShapeBox),     Rows(kDrawPanel),    // 5-8
    Rows(kGroupBox),      Rows(kLabel),        Rows(kButton),       Rows(kCheckBox),     // 9-12
    Rows(kCheckBox, kRadioBoxCount), Rows(kComboBox), Rows(kListBox), Rows(kChkListBox), // 13-16
    Rows(kScrollBar),     Rows(kScrollBar),    Rows(kProcessBar),   Rows(kSliderBar),    // 17-20
    Rows(kTab),           Rows(kAnimateBox),   Rows(kDatePicker),   Rows(kMonthCalendar),  // 21-24
    Rows(kDriverBox),     Rows(kDirBox),       Rows(kFileBox),      Rows(kColorPicker),  // 25-28
    Rows(kHyperLinker),   Rows(kSpin),         Rows(kCommonDlg),    Rows(kTimer),        // 29-32
    Rows(kPrinter),       kNone,               Rows(kPort),         Rows(kPort),         // 33-36
    kNone,                Rows(kPort),         Rows(kSerialPort),   kNone,               // 37-40
    Rows(kGrid),          Rows(kDataSrc),      Rows(kNProvider),    Rows(kDBProvider),   // 41-44
    Rows(kPicBtn), kNone,          Rows(kODBCProvider), kNone,               // 45-48
    kNone,                kNone,               kNone,                                    // 49-51
};
}  // namespace core_properties

using core_properties::CoreOwnProperties;
