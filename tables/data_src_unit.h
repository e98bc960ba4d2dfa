// CDataSrcUnit: the data source, the table that grids and data-aware units
// show. It owns a table model, binds it to the provider unit it names, and
// shows a bar of six bitmap buttons (first, previous, next, last, insert,
// delete) that raise its three events. Other units find its model by its
// unit name (core/data_binding.h). The work is split: data_src_unit.cpp
// (record, window, binding and the outside messages), data_src_buttons.cpp
// (the button bar).
//
// UWM_DS_GET_COL_TITLE writes into a buffer the sender names: it is served
// only to a send from the unit's own thread; a posted copy or a send from
// another thread or process writes nothing.
#pragma once
#include <windows.h>

#include <array>

#include "afxwin.h"
#include "data_src_props.h"
#include "send_only_messages.h"
#include "table_model.h"
#include "unit_contract.h"
#include "unit_wnd.h"

enum DataSrcEvent : int { DATASRC_EVENT_MOVED = 0, DATASRC_EVENT_INSERTED = 1, DATASRC_EVENT_DELETED = 2 };
enum DataSrcButton : int {
  DATASRC_FIRST = 1,
  DATASRC_PREVIOUS = 2,
  DATASRC_NEXT = 3,
  DATASRC_LAST = 4,
  DATASRC_INSERT = 5,
  DATASRC_DELETE = 6,
  kDataSrcButtonCount = 6
};
// The bar's size whatever the template gives: six square buttons side by side.
constexpr int kDataSrcButtonSize = 22;
constexpr int kDataSrcWidth = kDataSrcButtonSize * kDataSrcButtonCount;
constexpr int kDataSrcHeight = kDataSrcButtonSize;
constexpr int kDataSrcTitleBytes = 32;  // UWM_DS_GET_COL_TITLE copies at most this much, then a NUL

class CDataSrcUnit : public CUnitWnd<CWnd, CDataSrcProps> {
public:
  ~CDataSrcUnit() override;
  bool Create(const UnitCreateArgs& args);

  // Binds the provider the provider name finds now (null when none).
  void BindNamedProvider();
  // TABLE_READONLY on the model as property 1 says.
  void ApplyReadOnly();
  // Enables the insert and delete buttons as the properties allow, with
  // their pictures; a button whose state stays is left alone.
  void UpdateEditButtons();

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnDataBind(WPARAM, LPARAM);
  LRESULT OnGetColCount(WPARAM, LPARAM);
  LRESULT OnGetColTitle(WPARAM, LPARAM);

  CTableModel m_model;

  DECLARE_MESSAGE_MAP()

private:
  bool CreateButtons();
  void OnButton(int id);
  void Navigate(int id);
  void InsertRow();
  void DeleteRow();
  bool EditAllowed(int32_t allowed) const { return m_props.m_readOnly == 0 && allowed == 1; }
  // The button's picture (ids 1-6, or the two refused pictures).
  HBITMAP Picture(int resourceId);

  CSendOnlyMessages m_sendOnly;
  std::array<HWND, kDataSrcButtonCount> m_buttons{};
  std::array<HBITMAP, 8> m_pictures{};  // owned; loaded once each, by resource id
};

// The interface function (standard call, callee pops).
void* __stdcall DataSrcGetInterface(int service);
