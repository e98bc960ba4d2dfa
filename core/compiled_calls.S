# Calls into compiled program code. Compiled routines follow no register
# discipline of ours, so every general register is saved around the call.
.intel_syntax noprefix
.text

# uint32_t CallCompiledRoutine(uint32_t routine): calls a routine without
# arguments and answers its EAX.
.globl _CallCompiledRoutine
_CallCompiledRoutine:
  pushad
  mov eax, [esp+36]
  call eax
  mov [esp+28], eax
  popad
  ret

# void CallSavingRegisters(uint32_t routine): the same, dropping the answer.
.globl _CallSavingRegisters
_CallSavingRegisters:
  pushad
  mov eax, [esp+36]
  call eax
  popad
  ret

# void CallIdleCallback(uint32_t function, uint32_t data): an idle callback
# takes one argument that the caller removes.
.globl _CallIdleCallback
_CallIdleCallback:
  pushad
  push dword ptr [esp + 40]
  call dword ptr [esp + 40]
  add esp, 4
  popad
  ret
