// CHyperLinkerProps: the hyperlink's ten own properties (property number
// less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_contract.h"
#include "unit_props.h"

enum HyperLinkerProperty : int {
  LINK_CAPTION = 0,
  LINK_KIND = 1,
  LINK_EMAIL = 2,
  LINK_WEB = 3,
  LINK_COLOUR = 4,
  LINK_VISITED_COLOUR = 5,
  LINK_HOVER_COLOUR = 6,
  LINK_BACK_COLOUR = 7,
  LINK_BORDER = 8,
  LINK_FONT = 9,
  kHyperLinkerPropertyCount = 10,
};

enum LinkKind : int32_t { LINK_KIND_EMAIL = 0, LINK_KIND_WEB = 1 };

constexpr int kHyperLinkerPropsVersion = 1;
constexpr int kHighestLinkBorder = 5;

class CHyperLinkerProps : public CUnitProps {
public:
  CHyperLinkerProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_caption;
  int32_t m_linkKind;  // LinkKind
  CString m_email;
  CString m_web;
  COLORREF m_linkColour;
  COLORREF m_visitedColour;
  COLORREF m_hoverColour;  // the system highlight colour when reset
  COLORREF m_backColour;
  int32_t m_border;  // 0-5, as SetBorderStyle
  CByteBuffer m_font;
};

// The address the unit opens and shows without a caption: the web address,
// or "mailto:" and the e-mail address (forMailto false: the bare address).
std::string LinkAddress(const CHyperLinkerProps& props, bool forMailto);
