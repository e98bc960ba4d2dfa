// The spin's and the timer's records. Their archives are part of the
// template format (version 1, then the fields in index order): change
// nothing here without a new version number.
#include "spin_timer_props.h"

void CSpinProps::Reset() {
  m_orientation = SPIN_VERTICAL;
  m_hotTrack = 0;
}

int CSpinProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kSpinPropsVersion, [&](int) {
    ExchangeWord(ar, m_orientation);
    ExchangeWord(ar, m_hotTrack);
  });
}

void CTimerProps::Reset() { m_period = 0; }

int CTimerProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kTimerPropsVersion, [&](int) { ExchangeWord(ar, m_period); });
}
