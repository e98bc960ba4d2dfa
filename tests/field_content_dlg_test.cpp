// The field-content dialog, shown modally on the test's thread and used from
// a second thread as a user would: buttons, the file dialogs it opens, the
// message boxes it shows, the screen, the sound capture and the MIDI log.
#include <gtest/gtest.h>
#include <windows.h>
#include <dlgs.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "field_content_dlg.h"
#include "midi_capture/midi_log.h"
#include "picture_loading.h"
#include "record_dialog_ids.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "thread_dialog.h"
#include "wave_capture.h"

namespace {
using Bytes = std::string;

// The buffer has one byte more than the length for the NUL, then shrinks to the count really
// copied. A null window gives an empty string, so a missing control reads like an empty one.
std::string TextOf(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string Item(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }
// False for a control that does not exist as well as for a hidden one; tests that must tell these
// apart call GetDlgItem themselves.
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Waits until the dialog's thread has finished what it is doing: a sent
// message is taken only when the thread looks for messages again.
void Settle(HWND dialog) { SendMessageA(dialog, WM_NULL, 0, 0); }

// Clicks a button and waits for its work (which must not open a window).
void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// Returns at once. Needed for buttons that open a modal window: a sent click would not come back
// until that window closed, and this thread is the one that has to close it.
void PostClick(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Passed through the enumeration's LPARAM. The list is only borrowed and must outlive the search.
struct DialogSearch {
  const std::vector<HWND>* known;
  HWND found = nullptr;
};

// Enumeration callback: TRUE goes on to the next window, FALSE stops at the first match.
BOOL CALLBACK OtherDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  // #32770 is the system's dialog class, shared by message boxes and file dialogs. lstrcmpA is
  // nonzero when the names differ.
  if (lstrcmpA(cls, "#32770") || !IsWindowVisible(window)) return TRUE;
  for (HWND k : *search->known)
    if (k == window) return TRUE;
  search->found = window;
  return FALSE;
}

// A visible dialog box of the thread of `of`, other than it and the known ones.
HWND WaitForOtherDialog(HWND of, std::vector<HWND> known, DWORD timeoutMs = 15000) {
  // The dialog under test has the same class, so it is excluded together with the known ones.
  known.push_back(of);
  DialogSearch search{&known};
  // Time is counted in sleeps of 20 ms: a timeout of 20 looks once, 300 looks 15 times.
  for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
    EnumThreadWindows(GetWindowThreadProcessId(of, nullptr), OtherDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(20);
  }
  return nullptr;
}

// Stays empty when no box came, so the caller's comparisons fail instead of hanging.
struct Box {
  std::string caption, text;
  bool errorIcon = false;
};

// Reads the message box the dialog shows and closes it.
Box AnswerBox(HWND dialog, std::vector<HWND> known = {}) {
  Box box;
  HWND shown = WaitForOtherDialog(dialog, known);
  if (!shown) return box;
  box.caption = TextOf(shown);
  // The children include the button, the icon and the message. The longest static text is taken as
  // the message, since an icon's static has little or no text.
  for (HWND child = GetWindow(shown, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (SendMessageA(child, STM_GETICON, 0, 0)) box.errorIcon = true;
    std::string text = TextOf(child);
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (!lstrcmpiA(cls, "Static") && text.size() > box.text.size()) box.text = text;
  }
  // Posted because the box runs on the dialog's thread. The loop after it keeps a following search
  // from finding a box that is still closing.
  PostMessageA(shown, WM_COMMAND, IDOK, 0);
  while (IsWindow(shown)) Sleep(20);
  return box;
}

// Presses a button that opens the file dialog and answers the dialog with
// the filter it shows first; null when none came.
HWND OpenChooser(HWND dialog, int button, std::string* filter) {
  // The click must be posted: the file dialog is modal and is answered from this thread.
  PostClick(dialog, button);
  HWND chooser = WaitForOtherDialog(dialog, {});
  if (!chooser) return nullptr;
  // A fixed pause between the file dialog becoming visible and the reading of its filter list.
  Sleep(200);
  *filter = Item(chooser, cmb1);
  return chooser;
}

// Names the file in the file dialog and confirms (an overwrite question is
// answered yes); answers the filter, once the file dialog is gone.
std::string ChooseFile(HWND dialog, int button, const std::string& path) {
  // This marker stays when no file dialog comes, so a filter comparison then fails with a readable
  // reason.
  std::string filter = "<no file dialog>";
  HWND chooser = OpenChooser(dialog, button, &filter);
  if (!chooser) return filter;
  // The name field is edt1 or cmb13 depending on the style of the file dialog. Both are set, as
  // setting a control that does not exist does nothing.
  SetDlgItemTextA(chooser, edt1, path.c_str());
  SetDlgItemTextA(chooser, cmb13, path.c_str());
  PostMessageA(chooser, WM_COMMAND, IDOK, 0);
  // Each round looks once for another dialog besides the chooser, takes it for the overwrite
  // question and says yes. It ends when the chooser is gone or after about 15 s.
  for (DWORD waited = 0; IsWindow(chooser) && waited < 15000; waited += 20)
    if (HWND question = WaitForOtherDialog(dialog, {chooser}, 20)) PostMessageA(question, WM_COMMAND, IDYES, 0);
  return filter;
}

// The filter of the file dialog a button opens; the dialog is cancelled.
std::string FilterOf(HWND dialog, int button) {
  std::string filter = "<no file dialog>";
  HWND chooser = OpenChooser(dialog, button, &filter);
  // Without a chooser the handle is null, IsWindow is false and the wait below ends at once.
  if (chooser) PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
  while (IsWindow(chooser)) Sleep(20);
  return filter;
}

// Runs the dialog modally on this thread while `user` works it from another;
// whatever the user leaves open is cancelled.
INT_PTR RunDialog(CFieldContentDlg& dialog, const std::function<void(HWND)>& user) {
  // Taken before the driver starts: inside the lambda the call would give the driver's id, and the
  // dialog belongs to this thread.
  DWORD self = GetCurrentThreadId();
  // The driver starts first because DoModal does not return until the dialog closes. An ASSERT
  // inside `user` leaves only that lambda, and the cancel below still ends the dialog.
  std::thread driver([&] {
    HWND shown = kotest::WaitForThreadDialog(self);
    if (!shown) {
      ADD_FAILURE() << "the dialog did not show";
      return;
    }
    user(shown);
    if (IsWindow(shown)) PostMessageA(shown, WM_COMMAND, IDCANCEL, 0);
  });
  INT_PTR result = dialog.DoModal();
  // The tests' lambdas write to locals by reference, so the driver must have finished before the
  // caller reads them.
  driver.join();
  return result;
}

void SetContent(CFieldContentDlg& dialog, const Bytes& bytes) {
  // Append adds to what is there, so the old content is freed first.
  dialog.m_content.Free();
  dialog.m_content.Append(bytes.data(), static_cast<int>(bytes.size()));
}

Bytes ContentOf(const CFieldContentDlg& dialog) {
  // Copies by size and not up to a NUL, so embedded and final NULs count in the comparisons.
  return Bytes(reinterpret_cast<const char*>(dialog.m_content.GetData()), dialog.m_content.GetSize());
}

// Replaces an existing file and closes it before returning, so that it can be opened again, as
// LockedFile does.
void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// A file nobody else may open while it lives.
class LockedFile {
public:
  explicit LockedFile(const std::string& path) {
    WriteFileBytes(path, "locked");
    // Share mode 0 makes other attempts to open the file fail until this handle closes. The
    // content is written first, through a handle already closed by then.
    handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~LockedFile() { CloseHandle(handle_); }
  // Tests assert this first: if the lock were not held, the import or export would succeed and the
  // test would check nothing.
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE handle_;
};

// Gives 3, 10, 17 and so on, modulo 256: index 37 gives 262, stored as 6. As 7 is odd, a value
// returns only after 256 bytes, so a shifted or lost byte shows.
Bytes Numbered(int size) {
  Bytes bytes;
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 7 + 3));
  return bytes;
}

// Goes through uint8_t so that byte 0xFF prints as 255 and not -1. The count must not exceed the
// number of bytes.
std::string NumbersOf(const Bytes& bytes, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(static_cast<uint8_t>(bytes[i]));
  return text;
}

// An empty base still leaves the separator, so a dialog without a base title is expected to begin
// with " - [".
std::string Title(const char* base, int size) { return std::string(base) + " - [数据尺寸: " + std::to_string(size) + "]"; }

// Lowest byte first, as RIFF files store numbers: 16 becomes 16, 0, 0, 0.
Bytes Put32(uint32_t value) { return Bytes{char(value), char(value >> 8), char(value >> 16), char(value >> 24)}; }

// A 16-bit mono WAV of 0.2 s whose samples have no pattern to keep by chance.
Bytes Wave(Bytes* samples) {
  samples->clear();
  // A fixed seed gives the same samples on each run. They lie between 1000 and 16999, so silence
  // can never match them.
  uint32_t seed = 5;
  for (int i = 0; i < 4410; ++i) {
    seed = seed * 1103515245 + 12345;
    int16_t sample = static_cast<int16_t>((seed >> 16) % 16000 + 1000);
    samples->push_back(char(sample));
    samples->push_back(char(sample >> 8));
  }
  // PCM, one channel, 22050 samples and 44100 bytes a second, 2 bytes a sample, 16 bits: the 16
  // bytes announced in the body. 4410 samples make 8820 data bytes, and the RIFF size, which
  // leaves out its own 8-byte header, is 8856.
  Bytes format = Bytes{1, 0, 1, 0} + Put32(22050) + Put32(44100) + Bytes{2, 0, 16, 0};
  Bytes body = "WAVEfmt " + Put32(16) + format + "data" + Put32(static_cast<uint32_t>(samples->size())) + *samples;
  return "RIFF" + Put32(static_cast<uint32_t>(body.size())) + body;
}

// One note of five seconds, so that the song still plays when it is played again.
const Bytes kLongSong("MThd\0\0\0\6\0\0\0\1\0\x60"
                      "MTrk\0\0\0\x0d\0\x90\x3c\x64\x87\x40\x80\x3c\x40\0\xff\x2f\0",
                      14 + 8 + 13);

std::string ReadAll(const std::string& path) { return kotest::ReadWholeFile(path); }

Bytes FixturePicture(const char* name) { return ReadAll(std::string(KOVERT_PICTURE_FIXTURES) + "\\" + name); }

// The window's rectangle in its parent's client coordinates.
RECT InDialog(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  // A null source means screen coordinates; the rectangle is converted as two points.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// GetFocus would report only the calling thread's focus, and the driver is not the dialog's
// thread. cbSize must be set for the call to work; on failure the zeroed structure gives null.
HWND FocusOf(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
  return info.hwndFocus;
}
}  // namespace

// ---- how a value is shown ----

TEST(FieldContentDlg, ByteSetsShowTheirFirst600NumbersAndTheirSize) {
  // 600 and 601 stand on both sides of the limit: the first shows all its numbers, the second the
  // same count and the dots. The title gives the full size in both cases.
  struct Case {
    int size;
    bool dots;
  } cases[] = {{0, false}, {600, false}, {601, true}, {1000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Bytes bytes = Numbered(c.size);
    CFieldContentDlg dialog;
    dialog.m_fieldType = 11;
    dialog.m_baseTitle = "字节集字段编辑";
    SetContent(dialog, bytes);
    std::string numbers, title;
    bool onlyNumbers = false;
    RunDialog(dialog, [&](HWND shown) {
      numbers = Item(shown, IDC_FC_BYTES);
      title = TextOf(shown);
      // The picture control is tested for absence, not for being hidden: for plain bytes it is
      // never created.
      onlyNumbers = Shown(shown, IDC_FC_BYTES) && !Shown(shown, IDC_FC_TEXT) && !GetDlgItem(shown, IDC_FC_PICTURE) &&
                    !Shown(shown, IDC_FC_PLAY) && !Shown(shown, IDC_FC_STOP) && FocusOf(shown) == GetDlgItem(shown, IDC_FC_BYTES);
    });
    EXPECT_EQ(numbers, NumbersOf(bytes, std::min(c.size, 600)) + (c.dots ? "  ..." : ""));
    EXPECT_EQ(title, Title("字节集字段编辑", c.size));
    EXPECT_TRUE(onlyNumbers);
  }
}

TEST(FieldContentDlg, APngShowsAsAPreviewFittedWithoutEnlargingAndThePlainPresetAsNumbers) {
  Bytes png = FixturePicture("base.png");  // 37 x 23, red to blue
  ASSERT_GT(png.size(), 100u);
  CFieldContentDlg dialog;
  dialog.m_fieldType = 11;
  SetContent(dialog, png);
  bool textHidden = false;
  RECT preview{}, area{};
  COLORREF centre = 0, inside = 0, besideLeft = 0, above = 0;
  RunDialog(dialog, [&](HWND shown) {
    HWND picture = GetDlgItem(shown, IDC_FC_PICTURE);
    ASSERT_NE(picture, nullptr);
    textHidden = !Shown(shown, IDC_FC_TEXT) && !Shown(shown, IDC_FC_BYTES) && IsWindowVisible(picture);
    preview = InDialog(shown, IDC_FC_PICTURE);
    // The text control is hidden but keeps its place, so its rectangle can be compared with the
    // preview's.
    area = InDialog(shown, IDC_FC_TEXT);
    EXPECT_TRUE(GetWindowLongA(picture, GWL_STYLE) & WS_BORDER);
    Sleep(300);
    // Repaints the dialog and its children at once, so the pixels read below come from a complete
    // drawing.
    RedrawWindow(shown, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300);
    kotest::SaveScreenshot(shown, "field_content_picture.bmp");
    RECT client;
    GetClientRect(picture, &client);
    POINT c{client.right / 2, client.bottom / 2};
    ClientToScreen(picture, &c);
    HDC screen = GetDC(nullptr);
    centre = GetPixel(screen, c.x, c.y);
    // Offsets follow from the picture's 37 x 23 size around the centre, about 18 pixels to each
    // side and 11 up and down: (-15, +8) is inside, while 22 to the left and 15 above are outside
    // unless the picture was enlarged.
    inside = GetPixel(screen, c.x - 15, c.y + 8);
    besideLeft = GetPixel(screen, c.x - 22, c.y);
    above = GetPixel(screen, c.x, c.y - 15);
    ReleaseDC(nullptr, screen);
  });
  EXPECT_TRUE(textHidden);
  EXPECT_TRUE(EqualRect(&preview, &area)) << "the preview takes the text's rectangle";
  // Red to blue has little green while white has 255, so the green channel alone separates picture
  // from background.
  for (COLORREF pixel : {centre, inside}) EXPECT_LT(GetGValue(pixel), 100) << std::hex << pixel << ": the picture";
  EXPECT_EQ(besideLeft, 0xFFFFFFu) << "white around the picture, which keeps its size";
  EXPECT_EQ(above, 0xFFFFFFu);

  CFieldContentDlg plain;
  plain.m_fieldType = 11;
  // The same PNG bytes as above; only the kind differs, so it alone must turn the preview off.
  plain.m_kind = CFieldContentDlg::KIND_PLAIN_BYTES;
  SetContent(plain, png);
  std::string numbers;
  bool noPicture = false;
  RunDialog(plain, [&](HWND shown) {
    numbers = Item(shown, IDC_FC_BYTES);
    noPicture = !GetDlgItem(shown, IDC_FC_PICTURE) && Shown(shown, IDC_FC_BYTES);
  });
  EXPECT_TRUE(noPicture);
  EXPECT_EQ(numbers, NumbersOf(png, 600) + (png.size() > 600 ? "  ..." : ""));
}

// ---- memo ----

TEST(FieldContentDlg, AMemoIsEditedAndOkGivesItsTextWithANul) {
  CFieldContentDlg dialog;
  dialog.m_fieldType = 12;
  dialog.m_baseTitle = "备注字段编辑";
  // Length 4 takes in the literal's final NUL, the form in which a memo is stored.
  SetContent(dialog, Bytes("abc", 4));
  std::string shownText, title;
  bool editable = false;
  INT_PTR result = RunDialog(dialog, [&](HWND shown) {
    shownText = Item(shown, IDC_FC_TEXT);
    title = TextOf(shown);
    editable = Shown(shown, IDC_FC_TEXT) && !Shown(shown, IDC_FC_BYTES) && FocusOf(shown) == GetDlgItem(shown, IDC_FC_TEXT) &&
               !(GetWindowLongA(GetDlgItem(shown, IDC_FC_TEXT), GWL_STYLE) & ES_READONLY);
    SetDlgItemTextA(shown, IDC_FC_TEXT, "新的\r\n备注");
    PostClick(shown, IDOK);
  });
  EXPECT_EQ(shownText, "abc");
  EXPECT_EQ(title, Title("备注字段编辑", 3)) << "the final NUL is not counted";
  EXPECT_TRUE(editable);
  EXPECT_EQ(result, IDOK);
  // sizeof counts the terminating NUL, so the stored value must end with exactly one.
  EXPECT_EQ(ContentOf(dialog), Bytes("新的\r\n备注", sizeof "新的\r\n备注"));

  CFieldContentDlg cancelled;
  cancelled.m_fieldType = 12;
  SetContent(cancelled, Bytes("abc", 4));
  result = RunDialog(cancelled, [&](HWND shown) {
    SetDlgItemTextA(shown, IDC_FC_TEXT, "changed");
    PostClick(shown, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(ContentOf(cancelled), Bytes("abc", 4));
}

TEST(FieldContentDlg, AMemoExportsItsTextWithoutNulAndImportsUpToTheFirstNul) {
  kotest::TempDir temp;
  // Five bytes with a NUL in the middle: the import must keep "ab" and that NUL, 3 bytes, and drop
  // "cd".
  WriteFileBytes(temp.Path("in.txt"), Bytes("ab\0cd", 5));
  WriteFileBytes(temp.Path("plain.txt"), "xyz");
  CFieldContentDlg dialog;
  dialog.m_fieldType = 12;
  dialog.m_baseTitle = "备注字段编辑";
  SetContent(dialog, Bytes("abc", 4));
  std::string filter, afterImport, afterPlain, title;
  Bytes afterImportContent;
  RunDialog(dialog, [&](HWND shown) {
    // No extension typed: the text one is added.
    filter = ChooseFile(shown, IDC_FC_EXPORT, temp.Path("out"));
    // The chooser's closing does not mean that the file is written. Settling waits for the command
    // to finish before the next one starts.
    Settle(shown);
    ChooseFile(shown, IDC_FC_IMPORT, temp.Path("in.txt"));
    Settle(shown);
    afterImport = Item(shown, IDC_FC_TEXT);
    title = TextOf(shown);
    // Reads the dialog's content from the driver thread, which is sound only because Settle has
    // just let the import finish.
    afterImportContent = ContentOf(dialog);
    ChooseFile(shown, IDC_FC_IMPORT, temp.Path("plain.txt"));
    Settle(shown);
    afterPlain = Item(shown, IDC_FC_TEXT);
  });
  EXPECT_EQ(filter, "文本文件 (*.txt)");
  EXPECT_EQ(ReadAll(temp.Path("out.TXT")), "abc");
  EXPECT_EQ(afterImport, "ab");
  EXPECT_EQ(afterImportContent, Bytes("ab", 3)) << "cut after the first NUL";
  EXPECT_EQ(title, Title("备注字段编辑", 2));
  EXPECT_EQ(afterPlain, "xyz");
  // The dialog was cancelled, yet the imported text is there: an import changes m_content
  // directly, without waiting for OK.
  EXPECT_EQ(ContentOf(dialog), Bytes("xyz", 4)) << "a NUL is added";
}

TEST(FieldContentDlg, AnUnreadableImportLeavesTheContentEmpty) {
  kotest::TempDir temp;
  LockedFile locked(temp.Path("locked.bin"));
  ASSERT_TRUE(locked.Held());
  for (int type : {11, 12}) {
    SCOPED_TRACE(type);
    CFieldContentDlg dialog;
    dialog.m_fieldType = type;
    // Starts with a value, so the size 0 below shows that the failed import dropped it.
    SetContent(dialog, Bytes("abc", 4));
    std::string filter, title, text;
    RunDialog(dialog, [&](HWND shown) {
      filter = ChooseFile(shown, IDC_FC_IMPORT, temp.Path("locked.bin"));
      Settle(shown);
      title = TextOf(shown);
      text = Item(shown, type == 12 ? IDC_FC_TEXT : IDC_FC_BYTES);
    });
    // Only the byte set's filter is checked here; the memo's is checked in the export and import
    // test.
    if (type == 11) {
      EXPECT_EQ(filter, "所有文件 (*.*)");
    }
    EXPECT_EQ(dialog.m_content.GetSize(), 0);
    EXPECT_EQ(title, Title("", 0));
    EXPECT_EQ(text, "");
  }
}

TEST(FieldContentDlg, ReadOnlyKeepsTheValueButExports) {
  kotest::TempDir temp;
  CFieldContentDlg dialog;
  dialog.m_fieldType = 12;
  dialog.m_readOnly = true;
  SetContent(dialog, Bytes("abc", 4));
  bool disabled = false, exportEnabled = false, readOnlyText = false, stillOpen = false;
  INT_PTR result = RunDialog(dialog, [&](HWND shown) {
    disabled = !Enabled(shown, IDC_FC_CLEAR) && !Enabled(shown, IDC_FC_IMPORT) && !Enabled(shown, IDOK);
    exportEnabled = Enabled(shown, IDC_FC_EXPORT) && Enabled(shown, IDCANCEL);
    // A read-only memo is shown in the control that otherwise holds the numbers, not in the
    // editable one.
    readOnlyText = Shown(shown, IDC_FC_BYTES) && !Shown(shown, IDC_FC_TEXT) && Item(shown, IDC_FC_BYTES) == "abc";
    // The commands themselves refuse, whatever sends them.
    Click(shown, IDC_FC_CLEAR);
    // Posted, because a dialog that did not refuse would open a modal chooser and a sent click
    // would block the driver.
    PostClick(shown, IDC_FC_IMPORT);
    PostClick(shown, IDOK);
    Settle(shown);
    // Looks for 300 ms, as a chooser opened in spite of the refusal would take a moment to appear.
    stillOpen = IsWindow(shown) && !WaitForOtherDialog(shown, {}, 300);
    ChooseFile(shown, IDC_FC_EXPORT, temp.Path("out.txt"));
    Settle(shown);
  });
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(exportEnabled);
  EXPECT_TRUE(readOnlyText);
  EXPECT_TRUE(stillOpen) << "no save, no import dialog";
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(ContentOf(dialog), Bytes("abc", 4));
  EXPECT_EQ(ReadAll(temp.Path("out.txt")), "abc");
}

TEST(FieldContentDlg, AByteSetExportsAllItsBytesAndAFailedWriteSaysSo) {
  kotest::TempDir temp;
  // NULs at the start and in the middle would cut the file short if it were written as text.
  Bytes bytes("\0\1\2\0\377", 5);
  LockedFile locked(temp.Path("locked.bin"));
  ASSERT_TRUE(locked.Held());
  CFieldContentDlg dialog;
  dialog.m_fieldType = 11;
  SetContent(dialog, bytes);
  Box box;
  RunDialog(dialog, [&](HWND shown) {
    ChooseFile(shown, IDC_FC_EXPORT, temp.Path("out.bin"));
    Settle(shown);
    // The locked file exists but cannot be opened for writing, so the export gets as far as the
    // write and must report it.
    ChooseFile(shown, IDC_FC_EXPORT, temp.Path("locked.bin"));
    box = AnswerBox(shown);
  });
  EXPECT_EQ(ReadAll(temp.Path("out.bin")), bytes);
  EXPECT_EQ(box.caption, "错误");
  EXPECT_EQ(box.text, "写出文件失败");
  EXPECT_TRUE(box.errorIcon);
  EXPECT_EQ(ContentOf(dialog), bytes);
}

// ---- sound ----

class FieldContentSound : public testing::Test {
protected:
  // Must stay before log_, whose path it supplies: members are built in this order and destroyed
  // in reverse, so the directory outlives the log.
  kotest::TempDir dir_;
  kotest::MidiLog log_{dir_.Path("midi.log")};

  // The opens and closes of the MIDI device, in order ("o" and "c").
  std::string DeviceUse() const {
    // One letter for each event, so opening, closing and opening again reads "oco".
    std::string use;
    for (const kotest::MidiLine& line : log_.Lines())
      if (line.kind == "open" || line.kind == "close") use += line.kind[0];
    return use;
  }
};

// The frame is in screen coordinates, the buttons in the dialog's client coordinates, so moving
// the dialog does not change the buttons.
struct Layout {
  RECT frame{};
  std::vector<RECT> buttons;
};

Layout LayoutOf(HWND dialog) {
  Layout layout;
  GetWindowRect(dialog, &layout.frame);
  // Play comes first; the test takes buttons[0] as the reference for how far the buttons rise.
  for (int id : {IDC_FC_PLAY, IDC_FC_STOP, IDC_FC_CLEAR, IDC_FC_IMPORT, IDC_FC_EXPORT, IDOK, IDCANCEL})
    layout.buttons.push_back(InDialog(dialog, id));
  return layout;
}

TEST_F(FieldContentSound, MidiTakesTheTextsPlaceAndPlaysAgainOnlyAfterClosing) {
  // The layout of the template, from a dialog that shows text.
  CFieldContentDlg bytes;
  bytes.m_fieldType = 11;
  Layout before;
  RECT text{};
  RunDialog(bytes, [&](HWND shown) {
    before = LayoutOf(shown);
    text = InDialog(shown, IDC_FC_TEXT);
  });

  CFieldContentDlg dialog;
  dialog.m_fieldType = 11;
  SetContent(dialog, kLongSong);
  Layout after;
  bool noText = false, playFocused = false, stopAtFirst = true, stopAfterPlay = false, stopAfterStop = true;
  std::string usePlaying, useAgain, useStopped;
  RunDialog(dialog, [&](HWND shown) {
    after = LayoutOf(shown);
    noText = !Shown(shown, IDC_FC_TEXT) && !Shown(shown, IDC_FC_BYTES) && Shown(shown, IDC_FC_PLAY) &&
             Shown(shown, IDC_FC_STOP);
    playFocused = FocusOf(shown) == GetDlgItem(shown, IDC_FC_PLAY);
    stopAtFirst = Enabled(shown, IDC_FC_STOP);
    Click(shown, IDC_FC_PLAY);
    stopAfterPlay = Enabled(shown, IDC_FC_STOP);
    // Playing reaches the device some time after the click returns, so the first log line is
    // awaited before the log is read.
    log_.WaitFor([](auto& lines) { return !lines.empty(); }, 3000);
    usePlaying = DeviceUse();
    Click(shown, IDC_FC_PLAY);
    Sleep(200);
    useAgain = DeviceUse();
    Click(shown, IDC_FC_STOP);
    stopAfterStop = Enabled(shown, IDC_FC_STOP);
    Sleep(200);
    useStopped = DeviceUse();
  });
  EXPECT_TRUE(noText);
  EXPECT_TRUE(playFocused);
  EXPECT_FALSE(stopAtFirst);
  EXPECT_TRUE(stopAfterPlay);
  EXPECT_FALSE(stopAfterStop);
  EXPECT_EQ(usePlaying, "o");
  EXPECT_EQ(useAgain, "oco") << "the first song's device closes before the second opens";
  EXPECT_EQ(useStopped, "ococ");

  ASSERT_EQ(before.buttons.size(), after.buttons.size());
  // The distance from the text's top to Play's top. With the text at 20 and Play at 200 it is 180:
  // Play must then land at 20, the other buttons rise as far, and the frame gets 180 shorter.
  int rise = before.buttons[0].top - text.top;
  EXPECT_GT(rise, 0);
  for (size_t i = 0; i < before.buttons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after.buttons[i].top, before.buttons[i].top - rise);
    EXPECT_EQ(after.buttons[i].left, before.buttons[i].left);
  }
  int height = after.frame.bottom - after.frame.top;
  EXPECT_EQ(height, before.frame.bottom - before.frame.top - rise);
  EXPECT_EQ(after.frame.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2) << "centred vertically";
}

TEST_F(FieldContentSound, MidiDataThatDoesNotOpenIsNoSound) {
  CFieldContentDlg dialog;
  dialog.m_fieldType = 11;
  // Starts like a MIDI file, but its header announces 7 bytes where the standard has 6, and no
  // track follows.
  SetContent(dialog, Bytes("MThd\0\0\0\7\0\0\0\1\0\x60\0", 15));
  Box box;
  bool stop = true;
  RunDialog(dialog, [&](HWND shown) {
    // Posted, because the click leads to a message box that this thread must close.
    PostClick(shown, IDC_FC_PLAY);
    box = AnswerBox(shown);
    Settle(shown);
    stop = Enabled(shown, IDC_FC_STOP);
  });
  EXPECT_EQ(box.caption, "错误");
  EXPECT_EQ(box.text, "不是声音数据");
  EXPECT_TRUE(box.errorIcon);
  EXPECT_FALSE(stop);
}

TEST_F(FieldContentSound, WavPlaysToTheDeviceAndAClearedSoundPlaysNothing) {
  kotest::SoundCaptures captures;
  ASSERT_TRUE(captures.Available());
  Bytes samples;
  CFieldContentDlg dialog;
  dialog.m_fieldType = 11;
  SetContent(dialog, Wave(&samples));
  std::vector<kotest::CapturedWave> played;
  std::string filter;
  bool stopAfterPlay = false, stopAfterClear = true, stopAfterCleared = true;
  size_t filesBefore = 0, filesAfter = 0;
  std::string title;
  RunDialog(dialog, [&](HWND shown) {
    Click(shown, IDC_FC_PLAY);
    stopAfterPlay = Enabled(shown, IDC_FC_STOP);
    // Returns the wave once its capture has closed, so the samples are compared only when playing
    // has ended.
    played = captures.WaitForClosed(1);
    filter = FilterOf(shown, IDC_FC_EXPORT);
    Settle(shown);
    Click(shown, IDC_FC_CLEAR);
    stopAfterClear = Enabled(shown, IDC_FC_STOP);
    title = TextOf(shown);
    // Counted after the clear, so that the earlier playing is not taken for a new one.
    filesBefore = captures.Files().size();
    Click(shown, IDC_FC_PLAY);
    // Nothing can signal that no sound came, so a fixed time is allowed for one to appear.
    Sleep(500);
    filesAfter = captures.Files().size();
    stopAfterCleared = Enabled(shown, IDC_FC_STOP);
  });
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].rate, 22050u);
  // Searches for the samples instead of comparing the whole, so other data before or after them
  // does no harm.
  EXPECT_NE(played[0].data.find(samples), std::string::npos) << "the samples reach the device";
  EXPECT_TRUE(stopAfterPlay);
  EXPECT_EQ(filter, "所有声音文件 (*.WAV;*.MID)");
  EXPECT_FALSE(stopAfterClear);
  EXPECT_EQ(title, Title("", 0));
  EXPECT_EQ(filesAfter, filesBefore) << "nothing played";
  EXPECT_FALSE(stopAfterCleared);
  EXPECT_EQ(dialog.m_content.GetSize(), 0);
}
