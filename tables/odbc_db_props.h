// CODBCDBProps: the external database unit's record. It has no property of
// its own; its store is the version alone.
#pragma once
#include "unit_props.h"

constexpr int kODBCDBPropsVersion = 1;

class CODBCDBProps : public CUnitProps {
public:
  void Reset() override {}
  int Serialize(CArchive& ar) override;
};
