// Measuring and placing the record editor's rows, and keeping the focused
// row in view.
#include <algorithm>
#include <string>

#include "record_editor.h"
#include "record_editor_ids.h"

namespace {
constexpr int kLabelGap = 6;     // label to control
constexpr int kRowGap = 12;      // at least, from one row's end to the next row on its line
constexpr int kLineGap = 5;      // between lines of rows
// A single column is used while the stacked rows stay below this height.
constexpr int kOneColumnHeight = 159;
// Also divides the maximum width into the grid unit on which rows start.
constexpr int kMaxColumns = 6;

SIZE TextSize(HDC dc, const char* text, int length) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, length, &size);
  return size;
}
int WidthOfW(HDC dc, int n) { return n > 0 ? TextSize(dc, std::string(n, 'W').c_str(), n).cx : 0; }

// The sizes come from model controls in the dialog itself. GetWindowRect answers screen
// coordinates, so only the differences are used.
SIZE ModelSize(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  return {r.right - r.left, r.bottom - r.top};
}

// "W" characters of an edit box per field type, beyond the model edit's width.
int EditCharacters(const DbFieldDesc& f) {
  // The counts leave room for the longest value: "255" has 3 characters, "-32768" 6, "-2147483648"
  // 11, and the lowest 64-bit integer 20. A text field gets its declared size, which LayoutRows
  // may shorten later.
  switch (f.type) {
    case DBF_BYTE: return 3;
    case DBF_SHORT: return 6;
    case DBF_LONG:
    case DBF_DOUBLE: return 21;
    case DBF_DATETIME: return 26;
    case DBF_TEXT: return std::max(0, static_cast<int>(f.textSize));
    default: return 11;
  }
}

// Places the rows for a column count; answers the content height.
int Flow(std::vector<CDbRecordEditor::LayoutEntry>& rows, int unit, int columns, int rowHeight) {
  const int lineWidth = unit * columns;
  int x = 0, y = 0;
  bool first = true;
  for (auto& e : rows) {
    const int width = e.labelWidth + kLabelGap + e.controlWidth;
    if (!first) {
      // Rounds up to the next multiple of the unit after the gap, so rows on different lines share
      // start positions. With unit 100 and x 130, (130 + 12 + 99) / 100 * 100 gives 200.
      int start = (x + kRowGap + unit - 1) / unit * unit;
      // Only a row that follows another is tested. One that is wider than the whole line still
      // gets placed at 0, so the loop needs no special case for it.
      if (start + width > lineWidth) {
        start = 0;
        y += rowHeight + kLineGap;
      }
      x = start;
    }
    e.x = x;
    e.y = y;
    x += width;
    first = false;
  }
  return rows.empty() ? 0 : y + rowHeight;
}
}  // namespace

// Measures the rows, picks a column count, then aligns the labels. The entries are in the order of
// m_rows, and CreateRows pairs them by index. The content may come out larger than the maximum;
// the view port then scrolls.
void CDbRecordEditor::LayoutRows(std::vector<LayoutEntry>& entries, SIZE& maximum, SIZE& content) {
  HDC dc = ::GetDC(m_hWnd);
  // Text has to be measured in the font the rows will use. The old font is selected back before
  // the DC is released.
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  const SIZE edit = ModelSize(m_hWnd, IDC_RECORD_MODEL_EDIT);
  const SIZE check = ModelSize(m_hWnd, IDC_RECORD_MODEL_CHECK);
  const SIZE button = ModelSize(m_hWnd, IDC_RECORD_MODEL_BUTTON);
  const int eightW = WidthOfW(dc, 8);

  m_rowHeight = std::max({edit.cy, check.cy, button.cy});
  entries.clear();
  for (const auto& row : m_rows) {
    const DbFieldDesc& f = *row->field;
    // The length is bounded by the array, so a name that fills it without a NUL is measured
    // correctly.
    const SIZE name = TextSize(dc, f.name, static_cast<int>(strnlen(f.name, sizeof f.name)));
    m_rowHeight = std::max(m_rowHeight, static_cast<int>(name.cy));
    // Short names still get a label eight "W" wide, which evens out the columns. Kind 1, the edit
    // box, is the default that the branches below change.
    LayoutEntry e{0, 0, std::max(static_cast<int>(name.cx), eightW), static_cast<int>(name.cy), 0, 1};
    if (f.type == DBF_BOOL) {
      e.kind = 2;
      e.controlWidth = check.cx;
    } else if (IsAuxFieldType(f.type)) {
      e.kind = 3;
      e.controlWidth = button.cx;
    } else {
      e.controlWidth = WidthOfW(dc, EditCharacters(f)) + edit.cx;
    }
    entries.push_back(e);
  }
  SelectObject(dc, oldFont);
  ::ReleaseDC(m_hWnd, dc);

  // On a 1920 by 1080 screen this gives 1414 by 784, and the unit below becomes 1414 / 6 = 235.
  maximum = {GetSystemMetrics(SM_CXSCREEN) * 3 / 4 - 26, GetSystemMetrics(SM_CYSCREEN) * 3 / 4 - 26};
  const int unit = std::max(1, static_cast<int>(maximum.cx) / kMaxColumns);

  // An edit box never passes the maximum width while it can be shortened.
  for (auto& e : entries)
    if (e.kind == 1 && e.labelWidth + kLabelGap + e.controlWidth > maximum.cx)
      e.controlWidth = std::max(static_cast<int>(maximum.cx) - e.labelWidth - kLabelGap, eightW + 30);

  int widest = 0;
  for (const auto& e : entries) widest = std::max(widest, e.labelWidth + kLabelGap + e.controlWidth);
  const int stacked = static_cast<int>(entries.size()) * (m_rowHeight + kLineGap) - kLineGap;
  // Six rows of height 20 stack to 6 * 25 - 5 = 145 and stay in one column; seven make 170 and do
  // not. The line then starts with enough units for the widest row: at unit 235, a width of 500
  // needs 3.
  int columns = stacked < kOneColumnHeight ? 1 : std::min(kMaxColumns, std::max(1, (widest + unit - 1) / unit));
  int height = Flow(entries, unit, columns, m_rowHeight);
  // Wider lines hold more rows and so lower the height. The loop stops when the content fits or at
  // the column limit, and any height left over is scrolled.
  while (stacked >= kOneColumnHeight && height > maximum.cy && columns < kMaxColumns)
    height = Flow(entries, unit, ++columns, m_rowHeight);

  // Labels that start at one column position line up: the widest of them
  // sets their width.
  std::vector<int> labelWidths;
  for (const auto& e : entries) {
    // Labels of 60 and 90 that start at the same x both become 90 wide, which puts their controls
    // on one left edge.
    int widestLabel = e.labelWidth;
    for (const auto& other : entries)
      if (other.x == e.x) widestLabel = std::max(widestLabel, other.labelWidth);
    labelWidths.push_back(widestLabel);
  }
  for (size_t i = 0; i < entries.size(); ++i) entries[i].labelWidth = labelWidths[i];
  int width = 0;
  for (auto& e : entries) {
    // A row shortened above still ends at the maximum width where it starts.
    if (e.kind == 1 && e.x + e.labelWidth + kLabelGap + e.controlWidth > maximum.cx &&
        maximum.cx - e.x - e.labelWidth - kLabelGap > eightW + 30)
      e.controlWidth = maximum.cx - e.x - e.labelWidth - kLabelGap;
    width = std::max(width, e.x + e.labelWidth + kLabelGap + e.controlWidth);
  }
  content = {width, height};
}

void CDbRecordEditor::CreateRows() {
  std::vector<LayoutEntry> entries;
  SIZE maximum{}, content{};
  LayoutRows(entries, maximum, content);
  // The view port takes the content's size up to the maximum. The frame around it has 7 pixels of
  // margin on each side and a minimum size, so small content of 300 by 100 still gets a frame of
  // 320 by 180.
  const int d = std::min(content.cx, maximum.cx), c = std::min(content.cy, maximum.cy);
  const int frameWidth = std::max(320, d + 14), frameHeight = std::max(180, c + 14);
  ::MoveWindow(::GetDlgItem(m_hWnd, IDC_RECORD_FRAME), 7, 7, frameWidth, frameHeight, FALSE);

  RECT window{0, 0, frameWidth + 14, frameHeight + 14};
  // This calculation allows for a menu bar of one line, which is why the client area is measured
  // and corrected afterwards.
  AdjustWindowRectEx(&window, GetStyle(), ::GetMenu(m_hWnd) != nullptr, GetExStyle());
  const int w = window.right - window.left, h = window.bottom - window.top;
  ::SetWindowPos(m_hWnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2,
                 w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // The menu bar may wrap at the new width: the client area is made exact.
  RECT client{};
  GetClientRect(&client);
  if (client.bottom != frameHeight + 14 || client.right != frameWidth + 14)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, w + frameWidth + 14 - client.right, h + frameHeight + 14 - client.bottom,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);

  const char* viewClass = AfxRegisterWndClass(0, LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)), RecordPanelBrush());
  m_viewPort = ::CreateWindowExA(0, viewClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 14, 14, d, c, m_hWnd,
                                 reinterpret_cast<HMENU>(IDC_RECORD_VIEW_PORT), AfxGetInstanceHandle(), nullptr);
  // The panel has the full content size and is a child of the view port, which clips it. Scrolling
  // moves the panel, so the rows keep their coordinates.
  m_panel.Create(m_viewPort, content.cx, content.cy);
  m_panel.m_canScroll = content.cx > d || content.cy > c;

  for (size_t i = 0; i < m_rows.size(); ++i) {
    Row& row = *m_rows[i];
    const LayoutEntry& e = entries[i];
    // Labels and controls are centred in the row height: a label 14 high in a row of 24 starts 5
    // pixels down.
    const int top = e.y + (m_rowHeight - e.labelHeight) / 2;
    row.label.Create(m_panel.m_hWnd, row.field->name, {e.x, top, e.x + e.labelWidth, top + e.labelHeight}, m_font);
    const int controlHeight = e.kind == 1   ? static_cast<int>(ModelSize(m_hWnd, IDC_RECORD_MODEL_EDIT).cy)
                              : e.kind == 2 ? static_cast<int>(ModelSize(m_hWnd, IDC_RECORD_MODEL_CHECK).cy)
                                            : static_cast<int>(ModelSize(m_hWnd, IDC_RECORD_MODEL_BUTTON).cy);
    const int x = e.x + e.labelWidth + kLabelGap, y = e.y + (m_rowHeight - controlHeight) / 2;
    row.rect = {x, y, x + e.controlWidth, y + controlHeight};
    // Rows placed on the same line share this y, and MoveLine compares it to find the line above
    // or below.
    row.line = e.y;
    // The control's id equals the row number counted from 1, as in FocusedRow and FocusField.
    const int id = static_cast<int>(i) + 1;
    if (e.kind == 1) {
      row.edit = std::make_unique<CFieldEdit>();
      row.edit->Create(m_panel.m_hWnd, id, *row.field, row.rect, m_font, this);
    } else {
      row.button = std::make_unique<CFieldButton>();
      row.button->Create(m_panel.m_hWnd, id, e.kind == 2, row.rect, m_font, this);
    }
  }
}

void CDbRecordEditor::EnsureVisible(HWND control) {
  if (!m_viewPort || !m_panel.m_hWnd) return;
  RECT view{}, r{};
  ::GetClientRect(m_viewPort, &view);
  ::GetWindowRect(control, &r);
  MapWindowPoints(nullptr, m_viewPort, reinterpret_cast<POINT*>(&r), 2);
  int dx = 0, dy = 0;
  // The right and bottom edges are brought in first, then the left and top, so the top left corner
  // wins when the control is larger than the view. In a view 300 wide, a control at 280-340 moves
  // by -40; one at 0-350 gets -50 and then 0 again.
  if (r.right > view.right) dx = view.right - r.right;
  if (r.left + dx < 0) dx = -r.left;
  if (r.bottom > view.bottom) dy = view.bottom - r.bottom;
  if (r.top + dy < 0) dy = -r.top;
  if (!dx && !dy) return;
  POINT origin{0, 0};
  // The panel may already be scrolled, so the shift is added to its present origin in the view
  // port.
  MapWindowPoints(m_panel.m_hWnd, m_viewPort, &origin, 1);
  PlacePanel(m_panel.m_hWnd, origin.x + dx, origin.y + dy);
}

void CDbRecordEditor::HighlightLabel(int row, bool on) {
  if (row >= 1 && row <= static_cast<int>(m_rows.size())) m_rows[row - 1]->label.SetHighlight(on);
}
