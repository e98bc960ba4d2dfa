# Calls an exported command entry point as another caller would: int32 argc
# and the argument records pushed by value, argument 0 lowest. The stack the
# entry will use is dirtied first, so an entry that does not zero its result
# record shows it; the callee-saved registers carry marks, so one that
# changes them shows that too.
.intel_syntax noprefix
.text

# void CallEntryWithSlots(void* entry, int argc, const ValueSlot* args, EntryResult* out)
# EntryResult: eax, edx, ecx, stack shift (0 for cdecl), callee-saved intact.
.globl _CallEntryWithSlots
_CallEntryWithSlots:
  push ebp
  mov ebp, esp
  push ebx
  push esi
  push edi
  sub esp, 8
  mov ecx, [ebp + 12]
  imul ecx, ecx, 12
  sub esp, ecx
  mov edi, esp
  mov esi, [ebp + 16]
  cld
  rep movsb
  push dword ptr [ebp + 12]
  mov [ebp - 16], esp
  lea edi, [esp - 256]
  mov ecx, 64
  mov eax, 0xCCCCCCCC
  rep stosd
  mov ebx, 0x0B0B0B0B
  mov esi, 0x05050505
  mov edi, 0x0D0D0D0D
  call dword ptr [ebp + 8]
  mov [ebp - 20], eax
  mov eax, [ebp + 20]
  mov [eax + 4], edx
  mov [eax + 8], ecx
  mov edx, [ebp - 20]
  mov [eax], edx
  mov edx, esp
  sub edx, [ebp - 16]
  mov [eax + 12], edx
  xor ecx, ecx
  cmp ebx, 0x0B0B0B0B
  jne 1f
  cmp esi, 0x05050505
  jne 1f
  cmp edi, 0x0D0D0D0D
  jne 1f
  inc ecx
1:
  mov [eax + 16], ecx
  lea esp, [ebp - 12]
  pop edi
  pop esi
  pop ebx
  pop ebp
  ret
