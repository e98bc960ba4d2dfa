/*
 * Implements a chained hash map from text to pointers and a doubly linked list of pointers. Both
 * own their nodes but not what the stored pointers address, so a removal deletes the node alone. A
 * POSITION is a node's address, with null as the end, and stays usable until that node is removed.
 * The map hashes a key first and then searches one bucket, comparing stored hashes before texts.
 * In the list, single adds and removals end in InsertBefore, InsertAfter or RemoveAt, which keep
 * both ends and the count in step.
 */
#include "collections.h"

#include <cstring>

namespace {
constexpr UINT kDefaultHashSize = 17;
}

// --- CMapStringToPtr ---

CMapStringToPtr::CMapStringToPtr(int blockSize) : m_blockSize(blockSize) {}

CMapStringToPtr::~CMapStringToPtr() { RemoveAll(); }

UINT CMapStringToPtr::HashKey(const char* key) {
  UINT hash = 2166136261u;  // FNV-1a over the bytes
  // A null key hashes as the empty text and leaves the start value, which falls into bucket 1 of
  // 17. The product wraps at 32 bits, as FNV-1a expects.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key ? key : ""); *p; ++p)
    hash = (hash ^ *p) * 16777619u;
  return hash;
}

CMapStringToPtr::Assoc* CMapStringToPtr::Find(const char* key, UINT hash) const {
  if (m_buckets.empty()) return nullptr;
  for (Assoc* a = m_buckets[hash % m_buckets.size()]; a; a = a->next)
    if (a->hash == hash && a->key == (key ? key : "")) return a;
  return nullptr;
}

BOOL CMapStringToPtr::Lookup(const char* key, void*& value) const {
  Assoc* a = Find(key, HashKey(key));
  if (!a) return FALSE;
  value = a->value;
  return TRUE;
}

// The reference points into the node, so it survives the adding of other keys and ends with the
// removal of this one.
void*& CMapStringToPtr::operator[](const char* key) {
  UINT hash = HashKey(key);
  if (Assoc* a = Find(key, hash)) return a->value;
  if (m_buckets.empty()) m_buckets.assign(kDefaultHashSize, nullptr);
  Assoc*& head = m_buckets[hash % m_buckets.size()];
  // The new node goes in front of its chain: with 17 buckets, hash 40 lands in bucket 6.
  head = new Assoc{head, hash, CString(key), nullptr};
  ++m_count;
  return head->value;
}

BOOL CMapStringToPtr::RemoveKey(const char* key) {
  if (m_buckets.empty()) return FALSE;
  UINT hash = HashKey(key);
  // link addresses the pointer that leads to the current node, so the first node of a chain and a
  // later one are unlinked by the same assignment.
  for (Assoc** link = &m_buckets[hash % m_buckets.size()]; *link; link = &(*link)->next) {
    Assoc* a = *link;
    if (a->hash == hash && a->key == (key ? key : "")) {
      *link = a->next;
      delete a;
      --m_count;
      return TRUE;
    }
  }
  return FALSE;
}

void CMapStringToPtr::RemoveAll() {
  for (Assoc*& head : m_buckets)
    while (head) {
      Assoc* next = head->next;
      delete head;
      head = next;
    }
  m_count = 0;
}

void CMapStringToPtr::InitHashTable(UINT hashSize) {
  // Assigning overwrites the chain heads, so it must not happen while nodes hang from them.
  if (m_count == 0 && hashSize > 0) m_buckets.assign(hashSize, nullptr);
}

POSITION CMapStringToPtr::FirstFrom(size_t bucket) const {
  for (; bucket < m_buckets.size(); ++bucket)
    if (m_buckets[bucket]) return reinterpret_cast<POSITION>(m_buckets[bucket]);
  return nullptr;
}

POSITION CMapStringToPtr::GetStartPosition() const { return m_count ? FirstFrom(0) : nullptr; }

void CMapStringToPtr::GetNextAssoc(POSITION& position, CString& key, void*& value) const {
  Assoc* a = reinterpret_cast<Assoc*>(position);
  if (!a) return;
  key = a->key;
  value = a->value;
  // The position moves on before the return, so the caller may remove the key just answered. After
  // a chain's last node the scan resumes one bucket further: hash 40 of 17 buckets continues at 7.
  position = a->next ? reinterpret_cast<POSITION>(a->next) : FirstFrom(a->hash % m_buckets.size() + 1);
}

// --- CPtrList ---

void* CPtrList::GetHead() const { return m_head ? m_head->value : nullptr; }
void* CPtrList::GetTail() const { return m_tail ? m_tail->value : nullptr; }

void* CPtrList::RemoveHead() {
  if (!m_head) return nullptr;
  void* value = m_head->value;
  RemoveAt(PosOf(m_head));
  return value;
}

void* CPtrList::RemoveTail() {
  if (!m_tail) return nullptr;
  void* value = m_tail->value;
  RemoveAt(PosOf(m_tail));
  return value;
}

POSITION CPtrList::AddHead(void* value) { return InsertBefore(nullptr, value); }
POSITION CPtrList::AddTail(void* value) { return InsertAfter(nullptr, value); }

void CPtrList::RemoveAll() {
  while (m_head) {
    Node* next = m_head->next;
    delete m_head;
    m_head = next;
  }
  m_tail = nullptr;
  m_count = 0;
}

POSITION CPtrList::GetHeadPosition() const { return PosOf(m_head); }
POSITION CPtrList::GetTailPosition() const { return PosOf(m_tail); }

void* CPtrList::GetNext(POSITION& position) const {
  Node* n = NodeOf(position);
  if (!n) return nullptr;
  position = PosOf(n->next);
  return n->value;
}

void* CPtrList::GetPrev(POSITION& position) const {
  Node* n = NodeOf(position);
  if (!n) return nullptr;
  position = PosOf(n->prev);
  return n->value;
}

void* CPtrList::GetAt(POSITION position) const { return position ? NodeOf(position)->value : nullptr; }

void CPtrList::SetAt(POSITION position, void* value) {
  if (position) NodeOf(position)->value = value;
}

void CPtrList::RemoveAt(POSITION position) {
  Node* n = NodeOf(position);
  // A missing neighbour means the node is at that end, so m_head or m_tail takes the link instead.
  // Removing the only node sets both to null.
  if (!n) return;
  (n->prev ? n->prev->next : m_head) = n->next;
  (n->next ? n->next->prev : m_tail) = n->prev;
  delete n;
  --m_count;
}

POSITION CPtrList::InsertBefore(POSITION position, void* value) {
  // In an empty list at stays null, and the new node becomes both head and tail.
  Node* at = position ? NodeOf(position) : m_head;
  Node* n = new Node{at, at ? at->prev : nullptr, value};
  (n->prev ? n->prev->next : m_head) = n;
  (at ? at->prev : m_tail) = n;
  ++m_count;
  return PosOf(n);
}

POSITION CPtrList::InsertAfter(POSITION position, void* value) {
  Node* at = position ? NodeOf(position) : m_tail;
  Node* n = new Node{at ? at->next : nullptr, at, value};
  (n->next ? n->next->prev : m_tail) = n;
  (at ? at->next : m_head) = n;
  ++m_count;
  return PosOf(n);
}

POSITION CPtrList::Find(void* value, POSITION startAfter) const {
  // The search begins behind startAfter, so passing the last result back finds the next duplicate.
  for (Node* n = startAfter ? NodeOf(startAfter)->next : m_head; n; n = n->next)
    if (n->value == value) return PosOf(n);
  return nullptr;
}

POSITION CPtrList::FindIndex(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  Node* n = m_head;
  while (index-- > 0) n = n->next;
  return PosOf(n);
}
