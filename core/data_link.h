// CDataLink: a listener attached to one table model. The grid and the
// data-aware units derive their own link that forwards OnNotify to their
// window. The owner detaches its link before it deletes it: the destructor
// does not, because the model may already be gone (a model being deleted
// lets go of the links still attached, so none points at it afterwards).
//
// The link sits in the core because units below the table layer embed one;
// the model's side of attaching is handed down at start-up
// (DataBindingHooks).
#pragma once
#include <cstdint>

#include "data_object.h"
#include "table_notices.h"

class CTableModel;

class CDataLink : public CDataObject {
public:
  CDataLink() = default;
  ~CDataLink() override = default;

  // A notice of the model (table_notices.h); the base ignores it.
  virtual int OnNotify(int kind, int code, intptr_t argument) { return 0; }

  // Leaves the old model's list and joins the new one's (null detaches);
  // nothing when already attached to that model.
  void Attach(CTableModel* model);
  CTableModel* GetModel() const { return m_model; }

private:
  friend class CTableModel;
  CTableModel* m_model = nullptr;
};

// The argument of a range or span notice.
inline const TableRange& NoticeRange(intptr_t argument) { return *reinterpret_cast<const TableRange*>(argument); }
inline const TableSpan& NoticeSpan(intptr_t argument) { return *reinterpret_cast<const TableSpan*>(argument); }
