// The field-content dialog: choosing how a value is shown, showing it, and
// the buttons that clear, import, export and play it.
#include "field_content_dlg.h"

#include <string>

#include "file_dialog.h"
#include "picture_box_wnd.h"
#include "picture_loading.h"
#include "record_dialog_ids.h"
#include "sound_services.h"

namespace {
constexpr int kShownBytes = 600;

// The preview belongs to the dialog object: its window goes with the
// dialog's, the object (and its decoded picture) with the dialog object, so
// that a failed creation leaves no doubt about who deletes it.
class CContentPicture : public CPictureBoxWnd {
public:
  void PostNcDestroy() override { StopAnimation(); }
};

void ShowError(HWND owner, const char* text) { ::MessageBoxA(owner, text, "错误", MB_OK | MB_ICONERROR); }

RECT ChildRect(HWND dialog, int id) {
  RECT rect{};
  HWND child = ::GetDlgItem(dialog, id);
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The bytes before the first NUL (all of them when there is none).
int TextLength(const CByteBuffer& content) {
  const uint8_t* data = content.GetData();
  int n = 0;
  while (n < content.GetSize() && data[n]) ++n;
  return n;
}

const char* FilterFor(bool memo, int kind) {
  if (memo) return "文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*||";
  switch (kind) {
    case CFieldContentDlg::KIND_PICTURE: return GetPictureFileFilter();
    case CFieldContentDlg::KIND_SOUND:
      return "所有声音文件 (*.WAV;*.MID)|*.WAV;*.MID|WAV文件 (*.WAV)|*.WAV|MIDI文件 (*.MID)|*.MID|"
             "所有文件 (*.*)|*.*||";
    default: return "所有文件 (*.*)|*.*||";
  }
}
}  // namespace

BEGIN_MESSAGE_MAP(CFieldContentDlg, CDialog)
  ON_COMMAND(IDC_FC_IMPORT, OnImport)
  ON_COMMAND(IDC_FC_EXPORT, OnExport)
  ON_COMMAND(IDC_FC_PLAY, Play)
  ON_COMMAND(IDC_FC_CLEAR, OnClear)
  ON_COMMAND(IDC_FC_STOP, Stop)
  ON_MESSAGE(WM_DESTROY, OnDestroyMsg)
END_MESSAGE_MAP()

CFieldContentDlg::CFieldContentDlg(CWnd* parent)
    : CDialog(IDD_FIELD_CONTENT, parent), m_midi(std::make_unique<CMidiPlayer>()) {}

CFieldContentDlg::~CFieldContentDlg() = default;

BOOL CFieldContentDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ChooseKind();
  if (m_readOnly) {
    for (int id : {IDC_FC_CLEAR, IDC_FC_IMPORT, IDOK}) ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
  }
  m_text = ::GetDlgItem(m_hWnd, IsMemo() && !m_readOnly ? IDC_FC_TEXT : IDC_FC_BYTES);
  if (!IsMemo() && m_kind == KIND_PICTURE) CreatePicturePreview();
  if (ShowsSound()) {
    LayOutForSound();
  } else if (!ShowsPicture()) {
    ::ShowWindow(m_text, SW_SHOW);
    ::SetFocus(m_text);
  }
  ShowContent();
  // The preview takes no focus: the first button gets it.
  return ShowsPicture() ? TRUE : FALSE;
}

// A preset asks for numbers whatever the bytes hold; a memo is always text.
void CFieldContentDlg::ChooseKind() {
  if (m_kind != KIND_BYTES || IsMemo() || m_content.IsEmpty()) {
    m_kind = KIND_BYTES;
    return;
  }
  const uint8_t* data = m_content.GetData();
  int size = m_content.GetSize();
  if (SniffPictureKind(data, size))
    m_kind = KIND_PICTURE;
  else if (IsWaveData(data, size) || IsMidiData(data, size))
    m_kind = KIND_SOUND;
}

void CFieldContentDlg::CreatePicturePreview() {
  RECT area = ChildRect(m_hWnd, IDC_FC_TEXT);
  auto picture = std::make_unique<CContentPicture>();
  picture->m_backColour = 0xFFFFFF;
  bool made = picture->m_backBrush.CreateSolidBrush(0xFFFFFF) &&
              picture->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_BORDER, area.left, area.top,
                                area.right - area.left, area.bottom - area.top, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FC_PICTURE)));
  if (!made) {
    ShowError(m_hWnd, "创建图片预览失败");
    m_kind = KIND_BYTES;
    return;
  }
  picture->SetLayoutMode(PICTURE_LAYOUT_FIT);
  m_picture = std::move(picture);
}

// No text for a sound: the buttons take the text area's place, and the
// dialog loses its height.
void CFieldContentDlg::LayOutForSound() {
  int rise = ChildRect(m_hWnd, IDC_FC_PLAY).top - ChildRect(m_hWnd, IDC_FC_TEXT).top;
  for (int id : {IDC_FC_PLAY, IDC_FC_STOP, IDC_FC_CLEAR, IDC_FC_IMPORT, IDC_FC_EXPORT, IDOK, IDCANCEL}) {
    RECT r = ChildRect(m_hWnd, id);
    ::SetWindowPos(::GetDlgItem(m_hWnd, id), nullptr, r.left, r.top - rise, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT frame;
  ::GetWindowRect(m_hWnd, &frame);
  int height = frame.bottom - frame.top - rise;
  ::SetWindowPos(m_hWnd, nullptr, frame.left, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, frame.right - frame.left,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_FC_PLAY), SW_SHOW);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_FC_STOP), SW_SHOW);
  ::SetFocus(::GetDlgItem(m_hWnd, IDC_FC_PLAY));
}

void CFieldContentDlg::ShowContent() {
  const uint8_t* data = m_content.GetData();
  int size = m_content.GetSize();
  if (IsMemo()) {
    ::SetWindowTextA(m_text, std::string(reinterpret_cast<const char*>(data), TextLength(m_content)).c_str());
    if (size > 0 && data[size - 1] == 0) --size;
  } else if (ShowsPicture()) {
    m_picture->SetPictureData(data, size);
  } else if (m_kind != KIND_SOUND) {
    std::string numbers;
    for (int i = 0; i < size && i < kShownBytes; ++i) {
      if (i) numbers += ',';
      numbers += std::to_string(data[i]);
    }
    if (size > kShownBytes) numbers += "  ...";
    ::SetWindowTextA(m_text, numbers.c_str());
  }
  CString title;
  title.Format("%s - [数据尺寸: %d]", static_cast<const char*>(m_baseTitle), size);
  CString shown;
  GetWindowText(shown);
  if (shown.Compare(title) != 0) SetWindowText(title);
}

void CFieldContentDlg::Clear() {
  if (m_readOnly) return;
  if (ShowsPicture())
    m_picture->ClearPicture();
  else if (ShowsSound())
    Stop();
  m_content.Free();
  ShowContent();
}

void CFieldContentDlg::ImportExport(bool import) {
  if (import && m_readOnly) return;
  DWORD flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (import ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
  CFileDialog dialog(import, IsMemo() ? "TXT" : nullptr, nullptr, flags, FilterFor(IsMemo(), m_kind), this);
  if (dialog.DoModal() != IDOK) return;
  POSITION position = dialog.GetStartPosition();
  CString path = dialog.GetNextPathName(position);
  if (!import) {
    TakeText();
    int count = IsMemo() ? TextLength(m_content) : -1;
    if (!m_content.WriteFile(path, count, 0)) ShowError(m_hWnd, "写出文件失败");
    return;
  }
  Clear();
  // A file that cannot be read leaves the content freed, so empty.
  int got = m_content.ReadFile(path, -1);
  if (IsMemo() && got > 0) {
    int length = TextLength(m_content);
    if (length < m_content.GetSize())
      m_content.Resize(length + 1);
    else
      m_content.AppendByte(0);
  }
  ShowContent();
}

void CFieldContentDlg::Play() {
  if (!ShowsSound() || m_content.IsEmpty()) return;
  const uint8_t* data = m_content.GetData();
  int size = m_content.GetSize();
  if (IsWaveData(data, size)) {
    PlayWave(data, size, 0);
  } else {
    // Opening again over a song that still plays would reopen the device
    // on the same data; the song in play ends first.
    m_midi->Close();
    if (!IsMidiData(data, size) || !m_midi->Open(data, size, nullptr)) {
      ShowError(m_hWnd, "不是声音数据");
      return;
    }
    m_midi->Play(0);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FC_STOP), TRUE);
}

// Only a WAV value stops the other WAV sounds; a MIDI song is the dialog's own.
void CFieldContentDlg::Stop() {
  if (IsWaveData(m_content.GetData(), m_content.GetSize())) StopAllWaves(0);
  m_midi->Close();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FC_STOP), FALSE);
}

void CFieldContentDlg::TakeText() {
  if (!IsMemo()) return;
  int length = ::GetWindowTextLengthA(m_text);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  length = ::GetWindowTextA(m_text, text.data(), length + 1);
  m_content.Free();
  m_content.Append(text.data(), length + 1);
}

void CFieldContentDlg::OnOK() {
  if (m_readOnly) return;
  TakeText();
  CDialog::OnOK();
}

// The song plays from the content in place: it ends with the dialog, before
// the caller takes the content away.
LRESULT CFieldContentDlg::OnDestroyMsg(WPARAM wParam, LPARAM lParam) {
  m_midi->Close();
  if (m_picture) m_picture->DestroyWindow();
  m_picture.reset();
  return DefWindowProc(WM_DESTROY, wParam, lParam);
}
