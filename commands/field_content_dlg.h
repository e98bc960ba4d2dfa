// CFieldContentDlg: the modal dialog in which the record editor shows and
// edits one memo or byte-set value: a memo as text, a byte set as its byte
// numbers, as a picture preview or as a sound with play and stop buttons.
// It works on its own copy of the value and never touches the database.
#pragma once
#include <windows.h>

#include <memory>

#include "byte_buffer.h"
#include "cstring.h"
#include "db_format.h"
#include "dialog.h"

class CMidiPlayer;
class CPictureBoxWnd;

class CFieldContentDlg : public CDialog {
public:
  enum Kind : int { KIND_PLAIN_BYTES = -1, KIND_BYTES = 0, KIND_PICTURE = 1, KIND_SOUND = 2 };

  explicit CFieldContentDlg(CWnd* parent = nullptr);
  ~CFieldContentDlg() override;

  // Set by the caller before DoModal; m_content is read back after IDOK.
  int m_fieldType = 0;        // DBF_BYTES or DBF_MEMO
  bool m_readOnly = false;
  int m_kind = KIND_BYTES;    // KIND_PLAIN_BYTES asks for numbers without detection
  CString m_baseTitle;
  CByteBuffer m_content;      // a memo's text with its NUL

  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()

protected:
  void OnOK() override;

private:
  void ChooseKind();
  void CreatePicturePreview();
  void LayOutForSound();
  void ShowContent();
  void Clear();
  void OnClear() { Clear(); }
  void OnImport() { ImportExport(true); }
  void OnExport() { ImportExport(false); }
  void ImportExport(bool import);
  void Play();
  void Stop();
  void TakeText();
  LRESULT OnDestroyMsg(WPARAM, LPARAM);
  bool IsMemo() const { return m_fieldType == DBF_MEMO; }
  bool ShowsSound() const { return !IsMemo() && m_kind == KIND_SOUND; }
  bool ShowsPicture() const { return !IsMemo() && m_kind == KIND_PICTURE && m_picture; }

  HWND m_text = nullptr;  // edit 1001 or 1002
  std::unique_ptr<CPictureBoxWnd> m_picture;
  std::unique_ptr<CMidiPlayer> m_midi;
};
