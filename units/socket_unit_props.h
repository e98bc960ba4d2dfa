// The records of the client and server socket units: the client keeps
// nothing but its version, the server its listening port.
#pragma once
#include <windows.h>

#include <cstdint>

#include "unit_contract.h"
#include "unit_props.h"

class CClientProps : public CUnitProps {
public:
  void Reset() override {}
  int Serialize(CArchive& ar) override;
};

enum ServerProperty : int { SERVER_PORT = 0, kServerPropertyCount = 1 };

class CServerProps : public CUnitProps {
public:
  CServerProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_port;  // the listening port (default 19730); a port below 1 is stored as 1
};

constexpr int kClientPropsVersion = 1;
constexpr int kServerPropsVersion = 1;
