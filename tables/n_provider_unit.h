// CNProviderUnit: the general provider, an in-memory table of the shape its
// two properties give. The table is built empty at each binding and at each
// setting of either property; the program fills it.
#pragma once
#include <windows.h>

#include "mem_data_provider.h"
#include "n_provider_props.h"
#include "provider_unit.h"
#include "unit_contract.h"

class CNProviderUnit : public CProviderUnitOf<CNProviderProps> {
public:
  CNProviderUnit() { SetOwnProvider(&m_table); }
  bool Create(const UnitCreateArgs& args);
  // The table rebuilt empty from the properties; every data source holding
  // it is told.
  void RebuildTable();

  CMemDataProvider m_table;

protected:
  int DesignPicture() const override;
  void PrepareBinding() override { RebuildTable(); }
};

// The interface function (standard call, callee pops).
void* __stdcall NProviderGetInterface(int service);
