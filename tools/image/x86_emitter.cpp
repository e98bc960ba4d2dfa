// Encodings of the emitter's instructions (32-bit operand size throughout).
#include "x86_emitter.h"

#include <bit>
#include <cstring>
#include <string>

#include "build_error.h"

namespace kobuild {

namespace {
// Packs mod into bits 7-6, reg into 5-3 and rm into 2-0, so (3, 0, 4) gives 0xC4. Nothing is
// masked: mod must be 0-3 and the others 0-7, or the fields overlap.
uint8_t ModRM(int mod, int reg, int rm) { return static_cast<uint8_t>(mod << 6 | reg << 3 | rm); }
int R(Reg r) { return static_cast<int>(r); }
}  // namespace

Slot Slot::Raw(uint32_t low, uint32_t high, uint32_t type) {
  Slot s;
  s.low = low;
  s.high = high;
  s.type = type;
  return s;
}

// Splits the two's complement bits into words: -2 becomes low 0xFFFFFFFE and high 0xFFFFFFFF.
Slot Slot::Int64(int64_t v) {
  auto u = static_cast<uint64_t>(v);
  return Raw(static_cast<uint32_t>(u), static_cast<uint32_t>(u >> 32), TYPE_INT64);
}

Slot Slot::Float(float v) { return Raw(std::bit_cast<uint32_t>(v), 0, TYPE_FLOAT); }

Slot Slot::Double(double v) {
  auto u = std::bit_cast<uint64_t>(v);
  return Raw(static_cast<uint32_t>(u), static_cast<uint32_t>(u >> 32), TYPE_DOUBLE);
}

Slot Slot::DateTime(double v) {
  Slot s = Double(v);
  s.type = TYPE_DATETIME;
  return s;
}

// Here low is an offset within the section of base; pushSlot emits it with a relocation.
Slot Slot::Address(RelocBase base, uint32_t offset, uint32_t type) {
  Slot s = Raw(offset, 0, type);
  s.lowKind = Low::address;
  s.base = base;
  return s;
}

Slot Slot::Sub(Label routine) {
  Slot s = Raw(0, 0, TYPE_SUBPTR);
  s.lowKind = Low::label;
  s.label = routine;
  return s;
}

// The context travels in the high word, while the low word stays 0 until finish() fills in the
// routine's offset.
Slot Slot::Lazy(Label routine, uint32_t context) {
  Slot s = Raw(0, context, TYPE_LAZYARG);
  s.lowKind = Low::label;
  s.label = routine;
  return s;
}

Label X86Emitter::newLabel() {
  labels_.push_back(-1);
  return Label{static_cast<int>(labels_.size() - 1)};
}

// A label's id is its index in labels_, so a default Label with id -1 is rejected here before any
// indexing.
void X86Emitter::checkLabel(Label label) const {
  if (label.id < 0 || static_cast<size_t>(label.id) >= labels_.size())
    throw BuildError("label " + std::to_string(label.id) + " does not belong to this code");
}

// Binds to the offset of the next byte emitted. References are resolved only in finish(), so a
// second binding would also redirect the jumps already emitted.
void X86Emitter::bind(Label label) {
  checkLabel(label);
  if (labels_[label.id] >= 0) throw BuildError("label " + std::to_string(label.id) + " is bound twice");
  labels_[label.id] = offset();
}

bool X86Emitter::isBound(Label label) const {
  checkLabel(label);
  return labels_[label.id] >= 0;
}

uint32_t X86Emitter::offsetOf(Label label) const {
  if (!isBound(label)) throw BuildError("label " + std::to_string(label.id) + " is never bound");
  return static_cast<uint32_t>(labels_[label.id]);
}

uint32_t X86Emitter::imm32(uint32_t v) {
  uint32_t at = offset();
  ByteWriter(code_).u32(v);
  return at;
}

// Records the word's own position, not the instruction's start, because the relocation applies to
// the 32-bit word.
uint32_t X86Emitter::relocated(uint32_t v, RelocBase base) {
  uint32_t at = imm32(v);
  relocs_.push_back({at, base});
  return at;
}

// Emits 0 as a placeholder, so a label can be used before it is bound. A relative distance stays
// the same wherever the code is loaded, so only absolute words get a relocation.
uint32_t X86Emitter::labelWord(Label label, bool relative) {
  checkLabel(label);
  uint32_t at = imm32(0);
  fixups_.push_back({at, label, relative});
  if (!relative) relocs_.push_back({at, RelocBase::code});
  return at;
}

uint32_t X86Emitter::pushImm(uint32_t value) {
  byte(0x68);
  return imm32(value);
}

uint32_t X86Emitter::pushAddress(RelocBase base, uint32_t offset) {
  byte(0x68);
  return relocated(offset, base);
}

uint32_t X86Emitter::pushLabel(Label label) {
  byte(0x68);
  return labelWord(label, false);
}

void X86Emitter::push(Reg r) { byte(static_cast<uint8_t>(0x50 + R(r))); }
void X86Emitter::pop(Reg r) { byte(static_cast<uint8_t>(0x58 + R(r))); }

void X86Emitter::addEsp(int32_t n) {
  // The short form sign-extends its byte: 127 fits, but 128 would be read as -128 and needs the
  // 32-bit form.
  if (n >= -128 && n <= 127) {
    bytes({0x83, ModRM(3, 0, R(Reg::esp)), static_cast<uint8_t>(n)});
  } else {
    bytes({0x81, ModRM(3, 0, R(Reg::esp))});
    imm32(static_cast<uint32_t>(n));
  }
}

uint32_t X86Emitter::movImm(Reg r, uint32_t value) {
  byte(static_cast<uint8_t>(0xB8 + R(r)));
  return imm32(value);
}

uint32_t X86Emitter::movAddress(Reg r, RelocBase base, uint32_t offset) {
  byte(static_cast<uint8_t>(0xB8 + R(r)));
  return relocated(offset, base);
}

uint32_t X86Emitter::movLabel(Reg r, Label label) {
  byte(static_cast<uint8_t>(0xB8 + R(r)));
  return labelWord(label, false);
}

// EAX has the short moffs32 forms A1/A3; the other registers use mod 00, r/m 101 (disp32).
uint32_t X86Emitter::movLoad(Reg r, RelocBase base, uint32_t offset) {
  // The short form has a one-byte opcode, the other two bytes, so the returned offset is 1 or 2
  // past the instruction's start.
  if (r == Reg::eax)
    byte(0xA1);
  else
    bytes({0x8B, ModRM(0, R(r), 5)});
  return relocated(offset, base);
}

uint32_t X86Emitter::movStore(RelocBase base, uint32_t offset, Reg r) {
  if (r == Reg::eax)
    byte(0xA3);
  else
    bytes({0x89, ModRM(0, R(r), 5)});
  return relocated(offset, base);
}

// Opcode 89 stores the reg field into r/m, hence src goes in reg and dst in rm.
void X86Emitter::movReg(Reg dst, Reg src) { bytes({0x89, ModRM(3, R(src), R(dst))}); }

// [esp+disp] always needs a SIB byte (0x24: base esp, no index).
void X86Emitter::movStackLoad(Reg r, int32_t disp) {
  // The displacement counts from esp as it is when the instruction runs, so every word pushed
  // before it puts an argument 4 bytes further away.
  if (disp >= -128 && disp <= 127) {
    bytes({0x8B, ModRM(1, R(r), 4), 0x24, static_cast<uint8_t>(disp)});
  } else {
    bytes({0x8B, ModRM(2, R(r), 4), 0x24});
    imm32(static_cast<uint32_t>(disp));
  }
}

uint32_t X86Emitter::callHelper(int index) {
  if (index < 0 || index >= kHelperTableEntries) throw BuildError("helper entry " + std::to_string(index) + " is not 0-13");
  // FF /2 calls through the pointer stored at the address, not the address itself. Entries are 4
  // bytes wide, so index 3 reads offset 12.
  bytes({0xFF, ModRM(0, 2, 5)});
  return relocated(static_cast<uint32_t>(4 * index), RelocBase::helper);
}

void X86Emitter::call(Label target) {
  byte(0xE8);
  labelWord(target, true);
}

void X86Emitter::jmp(Label target) {
  byte(0xE9);
  labelWord(target, true);
}

void X86Emitter::ret(uint16_t popBytes) {
  byte(0xC2);
  ByteWriter(code_).u16(popBytes);
}

void X86Emitter::bytes(std::span<const uint8_t> raw) { code_.insert(code_.end(), raw.begin(), raw.end()); }

void X86Emitter::pushSlot(const Slot& slot) {
  pushImm(slot.type);
  pushImm(slot.high);
  // Only the low word varies in kind. For a label, slot.low is ignored and the fixup supplies the
  // value.
  switch (slot.lowKind) {
    case Slot::Low::value: pushImm(slot.low); break;
    case Slot::Low::address: pushAddress(slot.base, slot.low); break;
    case Slot::Low::label: pushLabel(slot.label); break;
  }
}

// The first argument must end lowest, just above the count: push them last first.
void X86Emitter::callCoreCommand(int command, std::span<const Slot> args) {
  // The test comes before the decrement, so the unsigned index stops cleanly at 0 and an empty
  // list pushes nothing. Two arguments push args[1], then args[0].
  for (size_t i = args.size(); i-- > 0;) pushSlot(args[i]);
  pushImm(static_cast<uint32_t>(args.size()));
  // This overwrites EBX, so a value the surrounding code keeps there is lost.
  movImm(Reg::ebx, static_cast<uint32_t>(command) * 4);
  callHelper(HelperCallCoreCommand);
  // Drops the count and 12 bytes per slot: two arguments give 28, while eleven give 136 and take
  // the long form of addEsp.
  addEsp(static_cast<int32_t>(4 + 12 * args.size()));
}

uint32_t X86Emitter::callLibraryCommand(int library, int command, std::span<const Slot> args) {
  for (size_t i = args.size(); i-- > 0;) pushSlot(args[i]);
  pushImm(static_cast<uint32_t>(args.size()));
  // Only the library number's position is returned, since that is the word the loader may
  // re-number.
  uint32_t at = movImm(Reg::eax, static_cast<uint32_t>(library));
  movImm(Reg::ebx, static_cast<uint32_t>(command) * 4);
  callHelper(HelperCallLibraryCommand);
  addEsp(static_cast<int32_t>(4 + 12 * args.size()));
  return at;
}

// Emits no stack cleanup, unlike the core and library command calls above.
uint32_t X86Emitter::loadAndCallHelper(int number, int helper) {
  uint32_t at = movImm(Reg::eax, static_cast<uint32_t>(number));
  callHelper(helper);
  return at;
}

void X86Emitter::exitProgram(int32_t code) {
  pushImm(static_cast<uint32_t>(code));
  callHelper(HelperExitProgram);
}

void X86Emitter::handlerReturn(bool answersValue, uint16_t argumentBytes) {
  // EBX is set in both cases, because a stale non-zero value would read as an answer.
  movImm(Reg::ebx, answersValue ? 1 : 0);
  if (argumentBytes)
    ret(argumentBytes);
  else
    ret();
}

// Patches a copy, so code_ keeps its placeholders and finish() can be called again after more code
// is added. A label that is used but never bound throws here; an unused one does not.
Bytes X86Emitter::finish() const {
  Bytes out = code_;
  for (const Fixup& f : fixups_) {
    uint32_t target = offsetOf(f.label);
    // A relative target counts from the end of its 4-byte word. With the word at 0x11 and the
    // target at 0x40, it stores 0x40 - 0x15 = 0x2B. A backward jump wraps to the two's complement
    // negative: target 0 gives 0xFFFFFFEB, or -21.
    Put32(out, f.at, f.relative ? target - (f.at + 4) : target);
  }
  return out;
}

}  // namespace kobuild
