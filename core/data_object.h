// CDataObject: the common root of the table classes (providers, the table
// model, its links), so that any of them can be deleted through it.
#pragma once

class CDataObject {
public:
  CDataObject() = default;
  virtual ~CDataObject() = default;
  CDataObject(const CDataObject&) = delete;
  CDataObject& operator=(const CDataObject&) = delete;
};
