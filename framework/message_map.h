// Message maps: each class that handles messages has one static table of
// {message, handler} entries and a link to its base class's table; a message
// goes to the first entry that matches, searching the most derived table
// first. In a class:
//     DECLARE_MESSAGE_MAP()
// and in its source file:
//     BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_MESSAGE(WM_CREATE, OnCreate)      // LRESULT OnCreate(WPARAM, LPARAM)
//       ON_COMMAND(IDC_OK, OnOk)             // void OnOk()
//     END_MESSAGE_MAP()
// Thread objects use ON_THREAD_MESSAGE(message, handler): void (WPARAM, LPARAM).
// DECLARE_MESSAGE_MAP leaves the class's access public: put it last or follow
// it with an access specifier.
// The tables are built on first use, so the order of static construction
// across files does not matter.
#pragma once
#include <windows.h>

class CCmdTarget;

// How the entry's handler is to be called.
enum class MsgSig {
  end,  // ends a table
  lwl,  // LRESULT (WPARAM, LPARAM)
  vwl,  // void (WPARAM, LPARAM)
  v,    // void (): commands
};

// The handler, read through the member that the entry's signature names.
union AfxHandler {
  LRESULT (CCmdTarget::*lwl)(WPARAM, LPARAM);
  void (CCmdTarget::*vwl)(WPARAM, LPARAM);
  void (CCmdTarget::*v)();
};

struct MessageMapEntry {
  UINT message;
  UINT code;     // WM_COMMAND: the notification code (0 for menus and buttons clicked)
  UINT idFirst;  // WM_COMMAND: the command ids handled
  UINT idLast;
  MsgSig sig;
  AfxHandler handler;
};

struct MessageMap {
  const MessageMap* (*base)();  // null for the root
  const MessageMapEntry* entries;
};

#define DECLARE_MESSAGE_MAP()                     \
public:                                           \
  static const MessageMap* GetThisMessageMap();   \
  const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
  const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }     \
  const MessageMap* theClass::GetThisMessageMap() {                                     \
    using ThisClass [[maybe_unused]] = theClass;                                        \
    using TheBaseClass = baseClass;                                                     \
    static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                   \
  {0, 0, 0, 0, MsgSig::end, {}}                                             \
  };                                                                        \
  static const MessageMap map{&TheBaseClass::GetThisMessageMap, entries};   \
  return &map;                                                              \
  }

#define ON_MESSAGE(message, memberFn)                  \
  {static_cast<UINT>(message), 0, 0, 0, MsgSig::lwl,   \
   {.lwl = static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(&ThisClass::memberFn)}},

#define ON_THREAD_MESSAGE(message, memberFn)           \
  {static_cast<UINT>(message), 0, 0, 0, MsgSig::vwl,   \
   {.vwl = static_cast<void (CCmdTarget::*)(WPARAM, LPARAM)>(&ThisClass::memberFn)}},

#define ON_COMMAND(id, memberFn) \
  {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), MsgSig::v, \
   {.v = static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFn)}},

#define ON_COMMAND_RANGE(idFirst, idLast, memberFn) \
  {WM_COMMAND, 0, static_cast<UINT>(idFirst), static_cast<UINT>(idLast), MsgSig::v, \
   {.v = static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFn)}},

#define ON_CONTROL(code, id, memberFn) \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), MsgSig::v, \
   {.v = static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFn)}},
