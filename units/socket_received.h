// What a socket unit lends its event handlers: the bytes that raised the
// running receive event. The receive commands read them through this base,
// whichever socket unit they are given; outside the event they are empty.
#pragma once
#include "byte_buffer.h"

class CSocketReceived {
public:
  virtual ~CSocketReceived() = default;
  const CByteBuffer& Received() const { return m_received; }

protected:
  // Holds data (taken over, left empty) while raise runs, then frees it. An
  // event raised inside the handler lends its own bytes and gives the outer
  // ones back when it ends.
  template <class Raise>
  void LendWhile(CByteBuffer& data, Raise raise) {
    CByteBuffer outer;
    outer.Swap(m_received);
    m_received.Swap(data);
    raise();
    m_received.Free();
    m_received.Swap(outer);
  }

private:
  CByteBuffer m_received;
};
