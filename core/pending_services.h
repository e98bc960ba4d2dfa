// Services the request dispatcher and the helper table hand work to, whose
// owners are built in later steps: window objects, windows from templates,
// events, menus, idle work, pictures, sound and COM objects. Each answers
// what its caller expects when the service is not available.
#pragma once
#include <windows.h>

#include <cstdint>

struct LoadWindowRecord;
struct SoundRecord;

// The window handle of a run-time window object (0 for none).
HWND HandleOfWindowObject(uint32_t object);
// Plain window objects around a handle (REQ_WRAP_HWND and its sisters).
uint32_t WrapWindowHandle(HWND window);
void DeleteWindowObject(uint32_t object);
HWND DetachWindowHandle(uint32_t object);
int AttachWindowHandle(HWND window, uint32_t object);

int CreateWindowAndUnits(const LoadWindowRecord& record, int modal, HWND parent);
void ShowLoadedWindow(uint32_t windowId, int flags);
int CallEventHandler(void* unitEvent);
int CallTypedEventHandler(void* unitEventEx);
void RebuildMenu(uint32_t windowId);
const char* GetShortcutText(int shortcut);
void ShowTabPageOfUnit(uint32_t windowId, uint32_t unitId);
void GetAppIcons(HICON* slots);
int PlaySoundData(const SoundRecord* sound);
void StopAllSound(bool wait);
HBITMAP PictureToBitmap(const void* bytes, int length);
HGLOBAL BitmapToBmpGlobal(HBITMAP bitmap);
void ReleaseComObject(void* value);
void FreePictureRecord(void* picture);
// The framework's own idle work (temporary objects); true when it wants more.
bool FrameworkIdle(int count);
// A form's idle event; non-zero when its handler wants further idle calls.
int RaiseWindowIdleEvent(uint32_t formObject, int elapsed);
// Offers a message to the window objects from its window up to the main window.
bool PreTranslateThroughWindows(MSG* msg);
