// CDatePickerProps: the date picker's nine own properties (property number
// less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_contract.h"
#include "unit_props.h"

enum DatePickerProperty : int {
  DATE_PICKER_CAN_TYPE = 0,
  DATE_PICKER_UP_DOWN = 1,
  DATE_PICKER_DATE = 2,
  DATE_PICKER_EARLIEST = 3,
  DATE_PICKER_LATEST = 4,
  DATE_PICKER_FONT = 5,
  DATE_PICKER_BORDER = 6,
  DATE_PICKER_DATA_SOURCE = 7,
  DATE_PICKER_DATA_COLUMN = 8,
  kDatePickerPropertyCount = 9,
};

// Version 2 added the data source and data column.
constexpr int kDatePickerPropsVersion = 2;

class CDatePickerProps : public CUnitProps {
public:
  CDatePickerProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_canType;  // DTS_APPCANPARSE
  int32_t m_upDown;   // DTS_UPDOWN instead of the drop-down calendar
  double m_date;      // OLE dates; 0: not set
  double m_earliest;
  double m_latest;
  CByteBuffer m_font;
  int32_t m_border;
  CString m_dataSource;
  CString m_dataColumn;
};
