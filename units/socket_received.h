// What a socket unit lends its event handlers: the bytes that raised the
// running receive event. The receive commands read them through this base,
// whichever socket unit they are given; outside the event they are empty.
#pragma once
#include <type_traits>

#include "byte_buffer.h"

class CSocketReceived {
public:
  virtual ~CSocketReceived() = default;
  const CByteBuffer& Received() const { return m_received; }

protected:
  // Holds data (taken over, left empty) while raise runs, then gives the
  // block back to data, emptied, so that a socket window can read its next
  // notice into it. An event raised inside the handler lends its own bytes
  // and gives the outer ones back when it ends. When raise answers false
  // (the handler destroyed the unit) nothing is touched and the answer is
  // false.
  template <class Raise>
  bool LendWhile(CByteBuffer& data, Raise raise) {
    CByteBuffer outer;
    outer.Swap(m_received);
    m_received.Swap(data);
    if constexpr (std::is_void_v<decltype(raise())>) raise();
    else if (!raise()) return false;
    data.Swap(m_received);
    data.Clear();
    m_received.Swap(outer);
    return true;
  }

private:
  CByteBuffer m_received;
};
