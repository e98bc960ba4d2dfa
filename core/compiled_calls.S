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

# uint32_t CallEventRoutine(uint32_t handler, const uint32_t* words, int count,
#                           uint32_t* answer): an event handler takes its
# arguments with the standard call convention (words[0] at the lowest
# address, the handler removes them). EAX and EDX go to answer[0] and [1];
# the answer is EBX, which tells whether the handler answered a value.
.globl _CallEventRoutine
_CallEventRoutine:
  pushad
  mov eax, [esp+36]
  mov esi, [esp+40]
  mov ecx, [esp+44]
1:
  test ecx, ecx
  jle 2f
  push dword ptr [esi+ecx*4-4]
  dec ecx
  jmp 1b
2:
  call eax
  mov ecx, [esp+48]
  mov [ecx], eax
  mov [ecx+4], edx
  mov [esp+28], ebx
  popad
  ret
