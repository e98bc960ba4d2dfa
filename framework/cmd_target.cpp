/*
 * Finds a handler by walking from the object's own message map towards its bases; the first match
 * wins, so a derived class's entry hides a base's. The entry's signature decides which Call method
 * may run it, since each reads a different handler member.
 */
#include "cmd_target.h"

const MessageMap* CCmdTarget::GetThisMessageMap() {
  // Even this root map needs the end entry, which stops the search; its null base stops the walk.
  static const MessageMapEntry entries[] = {{0, 0, 0, 0, MsgSig::end, {}}};
  static const MessageMap map{nullptr, entries};
  return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const MessageMapEntry* CCmdTarget::FindMessageEntry(UINT message, MsgSig sig, UINT id, UINT code) const {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
    for (const MessageMapEntry* e = map->entries; e->sig != MsgSig::end; ++e) {
      if (e->message != message || e->sig != sig) continue;
      // Only commands are matched by code and id range, both ends included.
      if (sig == MsgSig::v && (e->code != code || id < e->idFirst || id > e->idLast)) continue;
      return e;
    }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code) {
  const MessageMapEntry* e = FindMessageEntry(WM_COMMAND, MsgSig::v, id, static_cast<UINT>(code));
  if (!e) return FALSE;
  CallV(*e);
  return TRUE;
}

LRESULT CCmdTarget::CallLwl(const MessageMapEntry& entry, WPARAM wParam, LPARAM lParam) {
  return (this->*entry.handler.lwl)(wParam, lParam);
}

void CCmdTarget::CallVwl(const MessageMapEntry& entry, WPARAM wParam, LPARAM lParam) {
  (this->*entry.handler.vwl)(wParam, lParam);
}

void CCmdTarget::CallV(const MessageMapEntry& entry) { (this->*entry.handler.v)(); }
