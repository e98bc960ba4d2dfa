// What calling a Dictionary's Exists by name through ko_ObjRunBoolMethod
// costs against what a program would write by hand on the same object:
// GetIDsOfNames plus Invoke per call, and, for information, Invoke with an id
// looked up once. The three take turns within each round so that a change in
// the machine's load falls on all; the best round of each counts. Each side
// counts its true answers, checked against the expected count.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>

#include "bench_clock.h"
#include "com_holder.h"
#include "command_slots.h"

namespace {
using bench::Timed;
using namespace kotest::slots;

constexpr int kObjRunBoolMethod = 599;
constexpr int kCalls = 100000;
constexpr int kRounds = 5;

IDispatch* NewDictionary() {
  CLSID id;
  IDispatch* dict = nullptr;
  if (FAILED(CLSIDFromProgID(L"Scripting.Dictionary", &id)) ||
      FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dict))))
    return nullptr;
  // One key, so that half the calls below answer true.
  DISPID add = 0;
  LPOLESTR name = const_cast<LPOLESTR>(L"Add");
  dict->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &add);
  VARIANT args[2];
  V_VT(&args[0]) = VT_I4;
  V_I4(&args[0]) = 1;
  V_VT(&args[1]) = VT_BSTR;
  V_BSTR(&args[1]) = SysAllocString(L"k");
  DISPPARAMS params{args, nullptr, 2, 0};
  dict->Invoke(add, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  SysFreeString(V_BSTR(&args[1]));
  return dict;
}

int ThroughCommand(ComObjectHolder* holder) {
  int found = 0;
  for (int i = 0; i < kCalls; ++i) {
    ValueSlot args[] = {Of(TYPE_COMOBJECT, holder), Text("Exists"), Text(i & 1 ? "k" : "x")};
    ValueSlot result{};
    CoreCommandTable[kObjRunBoolMethod](&result, 3, args);
    found += AsInt(result);
  }
  return found;
}

bool InvokeExists(IDispatch* dict, DISPID id, BSTR key) {
  VARIANT arg, answer;
  V_VT(&arg) = VT_BSTR;
  V_BSTR(&arg) = key;
  VariantInit(&answer);
  DISPPARAMS params{&arg, nullptr, 1, 0};
  dict->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &answer, nullptr, nullptr);
  bool yes = V_VT(&answer) == VT_BOOL && V_BOOL(&answer);
  VariantClear(&answer);
  return yes;
}

// The key goes as a new BSTR each call, as the command makes one from a text.
int ByHand(IDispatch* dict, bool cachedId) {
  LPOLESTR name = const_cast<LPOLESTR>(L"Exists");
  DISPID id = 0;
  dict->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
  int found = 0;
  for (int i = 0; i < kCalls; ++i) {
    if (!cachedId) dict->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    BSTR key = SysAllocString(i & 1 ? L"k" : L"x");
    found += InvokeExists(dict, id, key);
    SysFreeString(key);
  }
  return found;
}
}  // namespace

int main() {
  OleInitialize(nullptr);
  IDispatch* dict = NewDictionary();
  if (!dict) {
    std::printf("com_bench: Scripting.Dictionary cannot be created\n");
    return 1;
  }
  ComObjectHolder holder{dict, nullptr};
  double best[3] = {1e9, 1e9, 1e9};
  bool right = true;
  for (int round = 0; round < kRounds; ++round) {
    int found[3] = {};
    double t[3] = {Timed([&] { found[0] = ThroughCommand(&holder); }), Timed([&] { found[1] = ByHand(dict, false); }),
                   Timed([&] { found[2] = ByHand(dict, true); })};
    for (int k = 0; k < 3; ++k) {
      best[k] = std::min(best[k], t[k]);
      right = right && found[k] == kCalls / 2;
    }
  }
  std::printf("com_bench: %d Exists calls, best of %d rounds\n", kCalls, kRounds);
  std::printf("  ko_ObjRunBoolMethod             %8.1f ms\n", best[0] * 1e3);
  std::printf("  GetIDsOfNames + Invoke per call %8.1f ms  (reference)\n", best[1] * 1e3);
  std::printf("  Invoke with a cached id         %8.1f ms  (for information)\n", best[2] * 1e3);
  std::printf("  ratio against the reference: %.2fx (expected <= 1.5x); against a cached id: %.2fx\n",
              best[0] / best[1], best[0] / best[2]);
  std::printf("ratio com_exists_vs_names_and_invoke: %.3f\n", best[0] / best[1]);
  dict->Release();
  OleUninitialize();
  if (!right) {
    std::printf("com_bench: a side answered the wrong count\n");
    return 1;
  }
  return 0;
}
