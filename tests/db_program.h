// The database commands as compiled code calls them: their numbers, calls
// through the CoreCommandTable with real ValueSlots, and program routines
// for conditions and per-record values. A routine is emitted x86 code in a
// loaded image that calls commands (ko_Rd, ko_RecNO, ko_IsDeleted) through
// HelperCallCoreCommand and answers its value in EDX:EAX with the TypeCode
// in ECX, as a sub-statement argument does.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "image_builder.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "x86_emitter.h"

namespace kotest::db {
using namespace kotest::slots;

enum : int {
  kGetErrCode = 337, kGetErrMsg, kCreate, kUse, kRUse, kSelect, kDbf, kCloseDBF, kCloseAll, kGetDBF, kUsed,
  kRecCount, kDateCreated, kFCount, kGetFieldName, kModiFieldName, kGetFieldType, kFSize, kCreateIndex,
  kSetIndexTo, kNdx, kReindex, kGetIndexCount, kGetIndexName, kGetIndexField, kSetLockTimeout, kLockDBF,
  kUnlockDBF, kLockCount, kUnlockCount, kLockRec, kUnlockRec, kUnlockAll, kAvg, kSum, kMax, kMin, kMaxTime,
  kMinTime, kCount, kCopyStructTo, kCopyTo, kCalcSort, kSort, kTotal, kAppendFrom, kAppend, kAppendBlank,
  kReplace, kModify, kDelete, kIsDeleted, kRecall, kPack, kZap, kRd, kWrt, kReadField, kWriteField, kAppendBin,
  kAppendMemo, kSeek, kLocate, kGoTop, kGoBottom, kSkip, kRecNO, kGoto, kGetBookmark, kIsRecExist,
  kGotoBookmark, kBof, kEof, kFlush, kFlushAll,
  kIsEncrypted = 567, kSetPassword, kIptDBPwd, kCopyPassword,
};
static_assert(kFlushAll == 411 && kAppend == 383 && kLocate == 399);

inline int ErrCode() { return AsInt(Call(kGetErrCode, {})); }
inline bool Ok(const ValueSlot& result) { return AsInt(result) != 0; }

// Comparisons a condition routine makes of a field's int value.
enum class Cmp : uint8_t { eq = 0x94, ne = 0x95, lt = 0x9C, ge = 0x9D, le = 0x9E, gt = 0x9F };  // setcc

// Builds program routines, then loads them in one image. Emit every routine
// before Load(); Lazy() and Sub() answer arguments naming them.
class Routines {
public:
  Routines() {
    b_.addLibrary(kobuild::kCoreLibrarySpec);
    b_.setHelperSection(56);
    b_.code().ret();
  }

  kobuild::X86Emitter& code() { return b_.code(); }
  uint32_t ConstText(const std::string& text) { return b_.addConstText(text); }

  // ko_Rd(field) compared with v: a bool.
  kobuild::Label FieldCompare(const std::string& field, Cmp op, int32_t v) {
    kobuild::Label l = Begin();
    ReadField(field);
    Compare(op, v);
    return l;
  }
  // ko_RecNO() compared with v: a bool.
  kobuild::Label RecNoCompare(Cmp op, int32_t v) {
    kobuild::Label l = Begin();
    code().callCoreCommand(403, {});
    Compare(op, v);
    return l;
  }
  // Not ko_IsDeleted(): a bool.
  kobuild::Label NotDeleted() {
    kobuild::Label l = Begin();
    code().callCoreCommand(388, {});
    code().bytes({0x83, 0xF0, 0x01});  // xor eax, 1
    code().movImm(kobuild::Reg::ecx, TYPE_BOOL);
    code().ret();
    return l;
  }
  // ko_Rd(field) with delta added to its low word: the field's own type.
  kobuild::Label FieldPlus(const std::string& field, int32_t delta) {
    kobuild::Label l = Begin();
    ReadField(field);
    code().bytes({0x05});  // add eax, imm32
    Imm(delta);
    code().ret();
    return l;
  }
  // ko_Rd(field) as it is: the field's own type.
  kobuild::Label FieldValue(const std::string& field) {
    kobuild::Label l = Begin();
    ReadField(field);
    code().ret();
    return l;
  }
  // A command called for what it does, then a fixed value.
  kobuild::Label CallThen(int command, std::vector<kobuild::Slot> args, uint32_t low, TypeCode type) {
    kobuild::Label l = Begin();
    code().callCoreCommand(command, std::span<const kobuild::Slot>(args.data(), args.size()));
    code().movImm(kobuild::Reg::eax, low);
    code().movImm(kobuild::Reg::edx, 0);
    code().movImm(kobuild::Reg::ecx, type);
    code().ret();
    return l;
  }
  // A command's answer as the routine's value: of the type the command set,
  // or, given a type, of that type (as compiled code knows a command's
  // result type; most commands do not set it).
  kobuild::Label Answer(int command, std::vector<kobuild::Slot> args, TypeCode type = 0) {
    kobuild::Label l = Begin();
    code().callCoreCommand(command, std::span<const kobuild::Slot>(args.data(), args.size()));
    if (type) code().movImm(kobuild::Reg::ecx, type);
    code().ret();
    return l;
  }
  // The value of whenTrue when condition answers true, else of whenFalse:
  // both are routines emitted before.
  kobuild::Label Either(kobuild::Label condition, kobuild::Label whenTrue, kobuild::Label whenFalse) {
    kobuild::Label l = Begin();
    code().call(condition);
    code().bytes({0x85, 0xC0});  // test eax, eax
    code().bytes({0x75, 0x05});  // jnz over the next jmp
    code().jmp(whenFalse);       // each answers our caller itself
    code().jmp(whenTrue);
    return l;
  }

  void Load() {
    img_ = b_.build();
    image_ = Place(img_);
    theApp.LoadImage(image_, 0, nullptr);
  }
  uint32_t Address(kobuild::Label l) const {
    return reinterpret_cast<uint32_t>(image_ + img_.layout.code.data + offsets_.at(l.id));
  }
  ValueSlot Lazy(kobuild::Label l, uint32_t context = 0) const {
    ValueSlot s{};
    uint32_t words[2] = {Address(l), context};
    std::memcpy(s.value, words, 8);
    s.type = TYPE_LAZYARG;
    return s;
  }

private:
  kobuild::Label Begin() {
    kobuild::Label l = code().bindNew();
    offsets_[l.id] = code().offset();
    return l;
  }
  void ReadField(const std::string& field) {
    code().callCoreCommand(392, {kobuild::Slot::Text(ConstText(field))});
  }
  void Imm(int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    code().bytes({b[0], b[1], b[2], b[3]});
  }
  void Compare(Cmp op, int32_t v) {
    code().bytes({0x3D});  // cmp eax, imm32
    Imm(v);
    code().bytes({0x0F, static_cast<uint8_t>(op), 0xC0});  // setcc al
    code().bytes({0x0F, 0xB6, 0xC0});                      // movzx eax, al
    code().movImm(kobuild::Reg::ecx, TYPE_BOOL);
    code().ret();
  }

  kobuild::ImageBuilder b_;
  kobuild::Image img_;
  uint8_t* image_ = nullptr;
  std::map<int, uint32_t> offsets_;
};

// Texts and arrays of texts as arguments, on the runtime heap.
inline ValueSlot HeapText(const std::string& text) { return Text(AllocText(text.c_str())); }
inline ValueSlot TextArray(const std::vector<std::string>& texts) {
  auto* block = static_cast<int32_t*>(AllocRaw(static_cast<int>(8 + 4 * texts.size())));
  block[0] = 1;
  block[1] = static_cast<int32_t>(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) reinterpret_cast<char**>(block + 2)[i] = AllocText(texts[i].c_str());
  return Of(TYPE_TEXT | TYPE_ARRAY_FLAG, block);
}

// The field-information array of ko_Create: pointers to {name, type, size}
// records on the runtime heap.
struct NewField {
  std::string name;
  int32_t type;
  int32_t size = 0;
};
inline ValueSlot FieldInfArray(const std::vector<NewField>& fields) {
  auto* block = static_cast<int32_t*>(AllocRaw(static_cast<int>(8 + 4 * fields.size())));
  block[0] = 1;
  block[1] = static_cast<int32_t>(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    auto* record = static_cast<int32_t*>(AllocRaw(12));
    reinterpret_cast<char**>(record)[0] = AllocText(fields[i].name.c_str());
    record[1] = fields[i].type;
    record[2] = fields[i].size;
    reinterpret_cast<int32_t**>(block + 2)[i] = record;
  }
  return Of(TYPE_ARRAY_FLAG | CORE_FIELD_INFO, block);
}
}  // namespace kotest::db
