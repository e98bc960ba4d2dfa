// The benchmarks' clock: seconds from the performance counter, and the time
// one run of a piece of work takes.
#pragma once
#include <windows.h>

namespace bench {
inline double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return double(t.QuadPart) / double(f.QuadPart);
}

template <class Run>
double Timed(Run&& run) {
  double start = Now();
  run();
  return Now() - start;
}
}  // namespace bench
