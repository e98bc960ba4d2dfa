// The model's links and notices, binding a provider, the flags and the
// current row.
#include <vector>

#include "data_provider.h"
#include "table_model.h"

CTableModel::~CTableModel() { DetachLinks(); }

int CTableModel::Notify(int kind, int code, intptr_t argument, CDataLink* sender) {
  const int count = m_links.GetSize();
  if (count == 0) return 0;
  // A link may attach or detach links while it is told: walk a copy, and
  // skip whoever left the live list meanwhile.
  const std::vector<CDataLink*> attached(m_links.GetData(), m_links.GetData() + count);
  int told = 0;
  for (CDataLink* link : attached) {
    // Pointers are only compared here, so a link that left the list during an earlier call is
    // skipped without being dereferenced.
    if (link == sender || FindLink(link) < 0) continue;
    link->OnNotify(kind, code, argument);
    ++told;
  }
  return told;
}

void CTableModel::AddLink(CDataLink* link) {
  if (!link || FindLink(link) >= 0) return;
  const int at = m_links.GetSize();
  if (m_links.SetSize(at + 1)) m_links[at] = link;
}

void CTableModel::RemoveLink(CDataLink* link) {
  const int at = FindLink(link);
  if (at >= 0) m_links.RemoveAt(at, 1);
}

int CTableModel::FindLink(CDataLink* link) const {
  for (int i = 0; i < m_links.GetSize(); ++i)
    if (m_links[i] == link) return i;
  return -1;
}

// Clears each link's pointer back to this model before emptying the list, so none keeps pointing
// at a model being destroyed.
void CTableModel::DetachLinks() {
  for (int i = 0; i < m_links.GetSize(); ++i) m_links[i]->m_model = nullptr;
  m_links.SetSize(0);
}

void CTableModel::SetProvider(CDataProvider* provider) {
  CommitEdits();  // editors store into the provider they were showing
  // Row and provider are both in place before the notice, so a link reading them from its handler
  // sees the new binding.
  m_currentRow = 0;
  m_provider = provider;
  Notify(TABLE_NOTIFY_PROVIDER, 0, 0, nullptr);
}

void CTableModel::SetFlags(uint32_t flags) {
  if (flags == m_flags) return;
  const uint32_t old = m_flags;
  m_flags = flags;
  // Carries the new flags as the code and the old ones as the argument, so a link can tell which
  // bits changed.
  Notify(TABLE_NOTIFY_FLAGS, static_cast<int>(flags), static_cast<intptr_t>(old), nullptr);
}

void CTableModel::CommitEdits() {
  if (m_provider && !IsReadOnly()) Notify(TABLE_NOTIFY_COMMIT, 0, 0, nullptr);
}

int CTableModel::SetCurrentRow(int row, int noCommit) {
  const int last = GetRowCount() - 1;
  if (row > last) row = last;
  // Must follow the upper clamp: an empty table has last = -1, which turns row 3 into -1 and then
  // 0.
  if (row < 0) row = 0;
  if (row == m_currentRow) return 0;
  // Runs while m_currentRow still holds the old row, the one pending input belongs to.
  if (!noCommit) CommitEdits();
  MoveCurrentRow(row);
  return 1;
}

void CTableModel::MoveCurrentRow(int row) {
  m_currentRow = row;
  Notify(TABLE_NOTIFY_ROW, row, 0, nullptr);
}

void CTableModel::NotifyRange(int code, int row, int col, int rows, int cols) {
  // Lives on this stack frame, so a link must copy it to keep it beyond OnNotify.
  const TableRange range{row, col, rows, cols};
  NotifyChanged(code, reinterpret_cast<intptr_t>(&range));
}

void CTableModel::NotifySpan(int code, int first, int count) {
  const TableSpan span{first, count};
  NotifyChanged(code, reinterpret_cast<intptr_t>(&span));
}
