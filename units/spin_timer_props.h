// The records of the spin and the timer: small units with one or two
// properties each, their defaults and archive layouts.
#pragma once
#include <windows.h>

#include <cstdint>

#include "unit_contract.h"
#include "unit_props.h"

enum SpinProperty : int { SPIN_ORIENTATION = 0, SPIN_HOT_TRACK = 1, kSpinPropertyCount = 2 };
enum SpinOrientation : int { SPIN_HORIZONTAL = 0, SPIN_VERTICAL = 1 };

class CSpinProps : public CUnitProps {
public:
  CSpinProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_orientation;
  int32_t m_hotTrack;  // 1: the arrow under the pointer is highlighted
};

enum TimerProperty : int { TIMER_PERIOD = 0, kTimerPropertyCount = 1 };

class CTimerProps : public CUnitProps {
public:
  CTimerProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_period;  // milliseconds; 0 stops the timer
};

constexpr int kSpinPropsVersion = 1;
constexpr int kTimerPropsVersion = 1;
