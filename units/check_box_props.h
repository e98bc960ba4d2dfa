// CCheckBoxProps and CRadioBoxProps: the two-state buttons' own properties
// (property number less 8), their defaults and archive layouts. The radio
// box has the check box's first eleven; the data binding is the check box's.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_contract.h"
#include "unit_props.h"

enum TwoStateProperty : int {
  TWO_STATE_PICTURE = 0,
  TWO_STATE_PUSH_LIKE = 1,
  TWO_STATE_FLAT = 2,
  TWO_STATE_CAPTION = 3,
  TWO_STATE_LEFT_TEXT = 4,
  TWO_STATE_HALIGN = 5,
  TWO_STATE_VALIGN = 6,
  TWO_STATE_TEXT_COLOUR = 7,
  TWO_STATE_BACK_COLOUR = 8,
  TWO_STATE_FONT = 9,
  TWO_STATE_CHECKED = 10,
  kRadioBoxPropertyCount = 11,
  CHECK_DATA_SOURCE = 11,
  CHECK_DATA_COLUMN = 12,
  kCheckBoxPropertyCount = 13,
};

constexpr int kCheckBoxPropsVersion = 2;
constexpr int kRadioBoxPropsVersion = 1;

// The fields both records share; Serialize of each record frames them.
class CTwoStateProps : public CUnitProps {
public:
  explicit CTwoStateProps(const char* defaultCaption) : m_defaultCaption(defaultCaption) {}
  void Reset() override;
  // The fields after the version, in archive order.
  void SerializeShared(CArchive& ar);

  CByteBuffer m_picture;
  int32_t m_pushLike;  // 1: BS_PUSHLIKE
  int32_t m_flat;      // 1: BS_FLAT
  CString m_caption;
  int32_t m_leftText;  // 1: BS_LEFTTEXT
  int32_t m_hAlign;    // 0 left, 1 centre, 2 right
  int32_t m_vAlign;    // 0 top, 1 centre, 2 bottom
  COLORREF m_textColour;
  COLORREF m_backColour;
  CByteBuffer m_font;
  int32_t m_checked;  // as last set or read; the control holds the live state

private:
  const char* m_defaultCaption;
};

class CCheckBoxProps : public CTwoStateProps {
public:
  CCheckBoxProps() : CTwoStateProps("选择框") { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_dataSource;
  CString m_dataColumn;
};

class CRadioBoxProps : public CTwoStateProps {
public:
  CRadioBoxProps() : CTwoStateProps("单选框") { Reset(); }
  int Serialize(CArchive& ar) override;
};

// The style bits of the look switches and the two alignments.
DWORD TwoStateStyleBits(const CTwoStateProps& props);
constexpr DWORD kTwoStateStyleMask = BS_PUSHLIKE | BS_FLAT | BS_LEFTTEXT | BS_CENTER | BS_VCENTER;
