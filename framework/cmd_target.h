// CCmdTarget: an object with a message map (windows, threads, the
// application). It finds the handler of a message or a command in its map
// and the maps of its bases.
#pragma once
#include <windows.h>

#include "message_map.h"
#include "object.h"

class CCmdTarget : public CObject {
public:
  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const;

  // Runs the handler of command id with notification code; FALSE when the
  // maps have none.
  virtual BOOL OnCmdMsg(UINT id, int code);

protected:
  // The first entry for a message with a handler of one of the given
  // signatures (commands: match id and code too); null when none.
  const MessageMapEntry* FindMessageEntry(UINT message, MsgSig sig, UINT id = 0, UINT code = 0) const;

  LRESULT CallLwl(const MessageMapEntry& entry, WPARAM wParam, LPARAM lParam);
  void CallVwl(const MessageMapEntry& entry, WPARAM wParam, LPARAM lParam);
  void CallV(const MessageMapEntry& entry);
};
