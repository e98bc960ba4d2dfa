// A loaded program for the provider units' tests: a hidden form holding a
// provider unit, a data source naming it and a second provider of the same
// type; the units' own texts read and set as a program does, a link that
// counts the rebuilt-table notices, and a collector for the text conversion.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "builder_names.h"
#include "core_data_types.h"
#include "data_link.h"
#include "data_src_unit.h"
#include "library_info.h"
#include "loaded_units.h"
#include "program_code.h"
#include "runtime_app.h"
#include "table_notices.h"
#include "unit_contract.h"
#include "unit_archive_bytes.h"
#include "unit_props.h"

namespace kotest::providers {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kProvider = UnitId(3);
constexpr uint32_t kSource = UnitId(4);  // names kProvider
constexpr uint32_t kSecond = UnitId(5);  // another provider of the type

struct ProviderUnitRecord {
  uint32_t type;
  std::string name;
  kobuild::Bytes record;
};

inline void LoadProviderProgram(const std::string& caption, const ProviderUnitRecord& provider,
                                const ProviderUnitRecord& second) {
  kobuild::ImageBuilder b = NewProgram(0);
  kobuild::Label entry = b.code().bindNew();
  b.code().ret();
  b.setEntry(entry);
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(WindowRecordId(2), HiddenFormRecord(caption, 40, 40, 300, 200));
  w.records.addUnit(kProvider, UnitRecord(provider.type, provider.name, 10, 10, 28, 28, provider.record));
  CDataSrcProps source;
  source.m_providerName = provider.name.c_str();
  w.records.addUnit(kSource, UnitRecord(CORE_DATA_SOURCE, "数据源1", 10, 60, 132, 22, SaveRecord(source)));
  w.records.addUnit(kSecond, UnitRecord(second.type, second.name, 50, 10, 28, 28, second.record));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(LoadedWindow(kWindow), 0, nullptr), 1);
}

template <class Unit>
Unit* UnitAt(uint32_t unit) {
  return UnitObjectAs<Unit>(kWindow, unit);
}

inline void SetOwnText(uint32_t unit, int own, const std::string& text) {
  SetOwnWord(kWindow, unit, own, reinterpret_cast<uint32_t>(text.c_str()));
}
inline std::string GetOwnText(uint32_t unit, int own) {
  return reinterpret_cast<const char*>(GetOwnWord(kWindow, unit, own));
}

// Counts the rebuilt-table notices its model sends.
struct ResetCounter : CDataLink {
  int OnNotify(int kind, int code, intptr_t) override {
    if (kind == TABLE_NOTIFY_CHANGED && code == TABLE_CHANGE_RESET) ++resets;
    return 0;
  }
  int resets = 0;
};

// The conversion callback: every text it is given, into the vector at user
// (marked when it is offered as a font face).
inline void __stdcall CollectText(char* text, int isFontFace, uint32_t user) {
  reinterpret_cast<std::vector<std::string>*>(user)->push_back(isFontFace ? std::string("font:") + text : text);
}

// A record the unit cannot read: its record class refuses it and the create
// service makes no unit of it.
inline void ExpectRecordRefused(UnitInterfaceFn getInterface, CUnitProps& props, const kobuild::Bytes& record) {
  EXPECT_EQ(LoadUnitProps(&props, record.data(), static_cast<int>(record.size())), 0);
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  auto create = reinterpret_cast<UnitCreateFn>(getInterface(UNIT_CREATE));
  EXPECT_EQ(create(record.data(), static_cast<int>(record.size()), 0, host, 1, nullptr, 0, 0, 10, 10, 1, 1, nullptr, 0),
            nullptr);
  DestroyWindow(host);
}

// The services every provider unit with texts has: the hidden units'
// get-all-data, its design picture among the runtime's resources, and the
// text conversion, which is given the record's texts in order (none of them
// a font face) and answers the record saved again.
inline void ExpectProviderServices(UnitInterfaceFn getInterface, int designPicture, const kobuild::Bytes& record,
                                   const std::vector<std::string>& texts) {
  EXPECT_EQ(getInterface(UNIT_GET_ALL_DATA), reinterpret_cast<void*>(&GetHiddenUnitAllData));
  HBITMAP design = LoadBitmapA(RuntimeModule(), MAKEINTRESOURCEA(designPicture));
  EXPECT_NE(design, nullptr) << "the design-time picture";
  DeleteObject(design);
  auto convert = reinterpret_cast<UnitConvertTextsFn>(getInterface(UNIT_CONVERT_TEXTS));
  ASSERT_NE(convert, nullptr);
  std::vector<std::string> given;
  int length = static_cast<int>(record.size());
  HGLOBAL converted = convert(record.data(), &length, &CollectText, reinterpret_cast<uint32_t>(&given));
  ASSERT_NE(converted, nullptr);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(converted));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(kobuild::Bytes(bytes, bytes + length), record) << "re-saved with its texts unchanged";
  GlobalUnlock(converted);
  GlobalFree(converted);
  EXPECT_EQ(given, texts);
}
}  // namespace kotest::providers
