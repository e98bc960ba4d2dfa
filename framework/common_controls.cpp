/*
 * Initialises the control classes once: the local static runs its lambda on the first call only.
 */
#include "common_controls.h"

#include <windows.h>
#include <commctrl.h>

void RegisterCommonControlClasses() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)registered;
}
