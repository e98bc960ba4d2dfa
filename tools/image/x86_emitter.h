// A small 32-bit x86 emitter for the code section of program images: the
// instructions compiled programs use to call the HelperTable, pass ValueSlot
// arguments, move words to and from the image's sections and return. Every
// absolute address it emits carries a relocation entry for the code section;
// labels give code offsets and relative call/jump targets.
//
// Instructions that hold a number the loader may re-number (ids, DLL-command,
// library and import numbers) answer the code offset of that 32-bit word, for
// the "@reloc1" and "import" lists.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "byte_writer.h"
#include "image_layout.h"

namespace kobuild {

enum class Reg : uint8_t { eax = 0, ecx = 1, edx = 2, ebx = 3, esp = 4, ebp = 5, esi = 6, edi = 7 };

struct Label {
  int id = -1;
  bool valid() const { return id >= 0; }
};

struct CodeReloc {
  uint32_t offset;  // of the 32-bit word inside the code section's data
  RelocBase base;
};

// One ValueSlot (8 value bytes, then the TypeCode) as a command argument.
// The low value word can be a plain number, the address of something in a
// section (relocated), or the address of a code label.
struct Slot {
  enum class Low : uint8_t { value, address, label };
  uint32_t low = 0;
  uint32_t high = 0;
  uint32_t type = 0;
  Low lowKind = Low::value;
  RelocBase base = RelocBase::constant;
  Label label;

  static Slot Raw(uint32_t low, uint32_t high, uint32_t type);
  static Slot Omitted() { return Raw(0, 0, 0); }
  static Slot Byte(uint8_t v) { return Raw(v, 0, TYPE_BYTE); }
  static Slot Short(int16_t v) { return Raw(static_cast<uint16_t>(v), 0, TYPE_SHORT); }
  static Slot Int(int32_t v) { return Raw(static_cast<uint32_t>(v), 0, TYPE_INT); }
  static Slot Int64(int64_t v);
  static Slot Float(float v);
  static Slot Double(double v);
  static Slot DateTime(double v);
  static Slot Bool(bool v) { return Raw(v ? 1 : 0, 0, TYPE_BOOL); }
  // The address of a NUL-terminated text (or a byte set) in the constant section.
  static Slot Text(uint32_t constOffset) { return Address(RelocBase::constant, constOffset, TYPE_TEXT); }
  static Slot ByteSet(uint32_t constOffset) { return Address(RelocBase::constant, constOffset, TYPE_BYTES); }
  static Slot Address(RelocBase base, uint32_t offset, uint32_t type);
  static Slot Sub(Label routine);
  static Slot Lazy(Label routine, uint32_t context);
};

class X86Emitter {
public:
  // Labels.
  Label newLabel();
  void bind(Label label);
  Label bindNew() {
    Label l = newLabel();
    bind(l);
    return l;
  }
  bool isBound(Label label) const;
  uint32_t offsetOf(Label label) const;  // BuildError when unbound
  uint32_t offset() const { return static_cast<uint32_t>(code_.size()); }

  // Stack.
  uint32_t pushImm(uint32_t value);                     // 68 id; answers the imm32's offset
  uint32_t pushAddress(RelocBase base, uint32_t offset); // 68 id, relocated
  uint32_t pushLabel(Label label);                       // 68 id, the label's address
  void push(Reg r);                                      // 50+r
  void pop(Reg r);                                       // 58+r
  void addEsp(int32_t n);                                // 83 C4 ib / 81 C4 id

  // Moves.
  uint32_t movImm(Reg r, uint32_t value);                     // B8+r id; answers the imm32's offset
  uint32_t movAddress(Reg r, RelocBase base, uint32_t offset); // B8+r id, relocated
  uint32_t movLabel(Reg r, Label label);                       // B8+r id, the label's address
  uint32_t movLoad(Reg r, RelocBase base, uint32_t offset);    // mov r, [abs]; answers the disp32's offset
  uint32_t movStore(RelocBase base, uint32_t offset, Reg r);   // mov [abs], r
  void movReg(Reg dst, Reg src);                               // 89 /r
  void movStackLoad(Reg r, int32_t disp);                      // mov r, [esp+disp]
  void movEaxStackArg(int32_t disp) { movStackLoad(Reg::eax, disp); }

  // Control flow.
  uint32_t callHelper(int index);  // FF 15 [helper + 4*index]; answers the disp32's offset
  void call(Label target);         // E8 rel32
  void jmp(Label target);          // E9 rel32
  void ret() { byte(0xC3); }
  void ret(uint16_t popBytes);     // C2 iw
  void nop() { byte(0x90); }
  void int3() { byte(0xCC); }
  void bytes(std::span<const uint8_t> raw);
  void bytes(std::initializer_list<uint8_t> raw) { bytes(std::span<const uint8_t>(raw.begin(), raw.size())); }

  // Calls through the HelperTable in the runtime's conventions.
  // Pushes one ValueSlot (type, high, low: the low word ends lowest).
  void pushSlot(const Slot& slot);
  // EBX = command*4; count and slots on the stack; the caller removes them.
  void callCoreCommand(int command, std::span<const Slot> args);
  void callCoreCommand(int command, std::initializer_list<Slot> args) {
    callCoreCommand(command, std::span<const Slot>(args.begin(), args.size()));
  }
  // EAX = library, EBX = command*4; answers the offset of the library number.
  uint32_t callLibraryCommand(int library, int command, std::span<const Slot> args);
  uint32_t callLibraryCommand(int library, int command, std::initializer_list<Slot> args) {
    return callLibraryCommand(library, command, std::span<const Slot>(args.begin(), args.size()));
  }
  // EAX = number, then the helper; the arguments are pushed beforehand.
  uint32_t callDllCommand(int number) { return loadAndCallHelper(number, HelperCallDllCommand); }
  uint32_t callService(int service) { return loadAndCallHelper(service, HelperCallService); }
  uint32_t callPackageSub(int importNumber) { return loadAndCallHelper(importNumber, HelperCallPackageSub); }
  // push code; call HelperExitProgram.
  void exitProgram(int32_t code);
  // An event handler's return: EBX non-zero when it answers a value (the
  // runtime does not clear EBX), then ret popping its own arguments.
  void handlerReturn(bool answersValue, uint16_t argumentBytes = 0);

  // The finished code with labels resolved, and its relocations.
  Bytes finish() const;
  const std::vector<CodeReloc>& relocations() const { return relocs_; }

private:
  struct Fixup {
    uint32_t at;
    Label label;
    bool relative;
  };
  void byte(uint8_t b) { code_.push_back(b); }
  uint32_t imm32(uint32_t v);
  uint32_t relocated(uint32_t v, RelocBase base);
  uint32_t labelWord(Label label, bool relative);
  uint32_t loadAndCallHelper(int number, int helper);
  void checkLabel(Label label) const;

  Bytes code_;
  std::vector<CodeReloc> relocs_;
  std::vector<int64_t> labels_;  // code offset, -1 while unbound
  std::vector<Fixup> fixups_;
};

}  // namespace kobuild
