// Pieces of test programs: a program that binds the core library, a form's
// own record, and event handlers that record their calls.
#pragma once
#include <cstdint>

#include <map>
#include <string>

#include "form_properties.h"
#include "image_builder.h"
#include "runtime_app.h"
#include "sequence.h"
#include "template_writer.h"
#include "unit_contract.h"

namespace kotest {
// A program that binds the core library, with the usual helper section and a
// zero section of `zeroSize` bytes (none for 0); ids start above 10.
inline kobuild::ImageBuilder NewProgram(int zeroSize = 64) {
  kobuild::ImageBuilder b;
  b.lastIdSerial = 10;
  b.addLibrary(kobuild::kCoreLibrarySpec);
  b.setHelperSection(56);
  if (zeroSize > 0) b.setZeroSection(zeroSize);
  return b;
}

// A window's own record: a visible form at the given place whose property
// data says caption and a normal start (not centred).
inline kobuild::UnitRecordSpec FormRecord(const std::string& caption, int left, int top, int width, int height,
                                          kobuild::FormProperties form = {}) {
  kobuild::UnitRecordSpec own;
  own.name = "窗口";
  own.left = left;
  own.top = top;
  own.width = width;
  own.height = height;
  own.flags = kobuild::kUnitVisible;
  form.caption = caption;
  form.startState = 0;
  own.propertyData = kobuild::FormPropertyBytes(form);
  return own;
}

// The own record of a form that stays hidden: for units that need no screen,
// so that the desktop stays the window tests'.
inline kobuild::UnitRecordSpec HiddenFormRecord(const std::string& caption, int left, int top, int width, int height) {
  kobuild::UnitRecordSpec own = FormRecord(caption, left, top, width, height);
  own.flags = 0;
  return own;
}

// The own record of a form that stays above the desktop's other windows, so
// that none covers the units a test clicks or looks at.
inline kobuild::UnitRecordSpec TopmostFormRecord(const std::string& caption, int left, int top, int width, int height) {
  kobuild::FormProperties form;
  form.topmost = 1;
  return FormRecord(caption, left, top, width, height, form);
}

// A unit's record: a visible unit of this type at the given place, with its
// property data and its handlers.
inline kobuild::UnitRecordSpec UnitRecord(uint32_t typeCode, const std::string& name, int left, int top, int width,
                                          int height, kobuild::Bytes propertyData = {},
                                          std::vector<kobuild::EventHandler> events = {}) {
  kobuild::UnitRecordSpec s;
  s.typeCode = typeCode;
  s.name = name;
  s.left = left;
  s.top = top;
  s.width = width;
  s.height = height;
  s.flags = kobuild::kUnitVisible;
  s.propertyData = std::move(propertyData);
  s.events = std::move(events);
  return s;
}

// What the program's recording handlers were called with, in order: the
// source the runtime names for the event, the label the handler was built
// with, and its arguments.
inline Sequence& HandlerCalls() {
  static Sequence calls;
  return calls;
}
// What a recording handler answers, by label (0 when not listed).
inline std::map<uint32_t, uint32_t>& HandlerAnswers() {
  static std::map<uint32_t, uint32_t> answers;
  return answers;
}

inline uint32_t __stdcall RecordHandlerCall(uint32_t label, uint32_t argCount, const uint32_t* args) {
  HandlerCalls().Add(theApp.m_eventWindowId, theApp.m_eventUnitId, label,
                     std::vector<uint32_t>(args, args + argCount));
  auto answer = HandlerAnswers().find(label);
  return answer == HandlerAnswers().end() ? 0 : answer->second;
}

// Rows for one event without arguments, raised by each of these units of a window in turn.
inline std::vector<Row> EventsOf(uint32_t event, uint32_t window, std::initializer_list<uint32_t> units) {
  std::vector<Row> rows;
  for (uint32_t unit : units) rows.push_back({event, kSource | kArgs, {}, window, unit});
  return rows;
}

// The focus events as recording-handler labels.
constexpr uint32_t kGotFocus = static_cast<uint32_t>(EVENT_GOT_FOCUS);
constexpr uint32_t kLostFocus = static_cast<uint32_t>(EVENT_LOST_FOCUS);

// Rows for the focus passing through these units of a window in turn: each
// one's got-focus event, then its lost-focus event.
inline std::vector<Row> FocusThrough(uint32_t window, std::initializer_list<uint32_t> units) {
  std::vector<Row> rows;
  for (uint32_t unit : units)
    for (uint32_t event : {kGotFocus, kLostFocus}) rows.push_back({event, kSource | kArgs, {}, window, unit});
  return rows;
}

// What a handler calls with its label, its argument count and its arguments.
using HandlerCallFn = uint32_t(__stdcall*)(uint32_t label, uint32_t argCount, const uint32_t* args);

// Calls a function of the test from the program's code (its arguments pushed
// beforehand, stdcall); EAX holds its answer afterwards.
template <class Fn>
inline void EmitCallOf(kobuild::X86Emitter& code, Fn* fn) {
  code.movImm(kobuild::Reg::eax, reinterpret_cast<uint32_t>(fn));
  code.bytes({0xFF, 0xD0});  // call eax
}

// Calls RecordHandlerCall (or another such function) with the handler's own
// `argCount` stack arguments; EAX holds the answer afterwards. Emit it first
// in a handler.
inline void EmitRecordCall(kobuild::X86Emitter& code, uint32_t label, int argCount = 0,
                           HandlerCallFn fn = &RecordHandlerCall) {
  code.bytes({0x8D, 0x44, 0x24, 0x04, 0x50});  // lea eax, [esp+4]; push eax
  code.pushImm(static_cast<uint32_t>(argCount));
  code.pushImm(label);
  EmitCallOf(code, fn);
}

// A handler that records its call (through fn) and pops its arguments; it
// answers its HandlerAnswers() entry when `answers`. Answers its offset.
inline int32_t EmitRecordingHandler(kobuild::X86Emitter& code, uint32_t label, int argCount = 0,
                                    bool answers = false, HandlerCallFn fn = &RecordHandlerCall) {
  auto at = static_cast<int32_t>(code.offset());
  EmitRecordCall(code, label, argCount, fn);
  code.handlerReturn(answers, static_cast<uint16_t>(4 * argCount));
  return at;
}
}  // namespace kotest
