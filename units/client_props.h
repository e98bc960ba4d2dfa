// The client socket unit's record: nothing but its version.
#pragma once
#include "unit_contract.h"
#include "unit_props.h"

class CClientProps : public CUnitProps {
public:
  void Reset() override {}
  int Serialize(CArchive& ar) override;
};

constexpr int kClientPropsVersion = 1;
