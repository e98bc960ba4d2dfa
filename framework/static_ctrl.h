// CStatic: the static control's object (labels, frames). Its text is read
// and written through CWnd; the class gives labels bound by data exchange
// their own type.
//
// Not done: creation by the object (statics come from dialog templates),
// icons, bitmaps, cursors and enhanced metafiles.
#pragma once
#include <windows.h>

#include "wnd.h"

class CStatic : public CWnd {};
