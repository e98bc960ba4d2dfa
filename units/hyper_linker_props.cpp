// The hyperlink's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "hyper_linker_props.h"

void CHyperLinkerProps::Reset() {
  m_caption.Empty();
  m_linkKind = LINK_KIND_EMAIL;
  m_email.Empty();
  m_web.Empty();
  m_linkColour = 0xFF0000;
  m_visitedColour = 0x80;
  m_hoverColour = ::GetSysColor(COLOR_HIGHLIGHT);
  m_backColour = COLOUR_DEFAULT;
  m_border = 0;
  m_font.Free();
}

// Archive layout: version; link kind, link, visited, hover and background
// colours, border; the font data; the caption, e-mail and web addresses.
// The two choices are held to their ranges when loaded.
int CHyperLinkerProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kHyperLinkerPropsVersion, [&](int) {
    ExchangeBoundedWord(ar, m_linkKind, int32_t{LINK_KIND_EMAIL}, int32_t{LINK_KIND_WEB});
    ExchangeWord(ar, m_linkColour);
    ExchangeWord(ar, m_visitedColour);
    ExchangeWord(ar, m_hoverColour);
    ExchangeWord(ar, m_backColour);
    ExchangeBoundedWord(ar, m_border, int32_t{0}, int32_t{kHighestLinkBorder});
    SerializeFontData(m_font, ar);
    SerializeText(m_caption, ar);
    SerializeText(m_email, ar);
    SerializeText(m_web, ar);
  });
}

std::string LinkAddress(const CHyperLinkerProps& props, bool forMailto) {
  if (props.m_linkKind == LINK_KIND_WEB) return static_cast<const char*>(props.m_web);
  std::string email = static_cast<const char*>(props.m_email);
  return forMailto && !email.empty() ? "mailto:" + email : email;
}
