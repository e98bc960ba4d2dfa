// The database provider's record: the database file it opens, how it shows
// byte-set fields, and the file's password. The password is kept as the
// template holds it, in clear: it is never logged or shown.
#pragma once
#include <windows.h>

#include <cstdint>

#include "cstring.h"
#include "unit_props.h"

enum DBProviderProperty : int {
  DBPROVIDER_FILE = 0,
  DBPROVIDER_BYTE_SET_MODE = 1,
  DBPROVIDER_PASSWORD = 2,
  kDBProviderPropertyCount = 3
};

class CDBProviderProps : public CUnitProps {
public:
  CDBProviderProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_fileName;
  int32_t m_byteSetMode;  // 0 hidden, 1 pictures, 2 byte-set cells
  CString m_password;
};

constexpr int kDBProviderPropsVersion = 2;
