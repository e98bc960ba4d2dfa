#include "paint_background.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "unit_contract.h"

namespace {
// Sends in progress; a send may nest inside another's handler, and a window of
// another thread receives the send while its sender waits, so the list is shared.
struct Registered {
  std::mutex lock;
  std::vector<PaintBackgroundArgs> sends;
};
Registered& Sends() {
  static Registered* registered = new Registered;  // never destroyed: windows may paint during exit
  return *registered;
}

struct Registration {
  explicit Registration(PaintBackgroundArgs args) : args(args) {
    std::lock_guard<std::mutex> hold(Sends().lock);
    Sends().sends.push_back(args);
  }
  ~Registration() {
    std::lock_guard<std::mutex> hold(Sends().lock);
    auto& sends = Sends().sends;
    auto it = std::find_if(sends.rbegin(), sends.rend(),
                           [&](const PaintBackgroundArgs& a) { return a.dc == args.dc && a.rect == args.rect; });
    if (it != sends.rend()) sends.erase(std::next(it).base());
  }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  PaintBackgroundArgs args;
};
}  // namespace

LRESULT SendPaintBackground(HWND window, CDC* dc, const RECT* rect) {
  if (!dc) return 0;
  Registration registration({dc, rect});
  return ::SendMessageA(window, UWM_PAINT_BACKGROUND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(rect));
}

PaintBackgroundArgs VouchedPaintBackground(WPARAM wParam, LPARAM lParam) {
  auto* dc = reinterpret_cast<CDC*>(wParam);
  auto* rect = reinterpret_cast<const RECT*>(lParam);
  std::lock_guard<std::mutex> hold(Sends().lock);
  for (const PaintBackgroundArgs& a : Sends().sends)
    if (a.dc == dc && a.rect == rect) return a;
  return {nullptr, nullptr};
}
