// The data source's record: the provider unit it names and what its button
// bar may do, with its defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "cstring.h"
#include "unit_props.h"

enum DataSrcProperty : int {
  DATASRC_PROVIDER_NAME = 0,
  DATASRC_READ_ONLY = 1,
  DATASRC_INSERT_ALLOWED = 2,
  DATASRC_DELETE_ALLOWED = 3,
  kDataSrcPropertyCount = 4
};

class CDataSrcProps : public CUnitProps {
public:
  CDataSrcProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_providerName;  // unit name of a provider unit of the same window
  int32_t m_readOnly;      // 1: the model is read-only
  int32_t m_insertAllowed;
  int32_t m_deleteAllowed;
};

constexpr int kDataSrcPropsVersion = 1;
