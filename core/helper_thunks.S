# The register-based entries of the HelperTable and the calls of compiled
# routines whose conventions C++ cannot express. Compiled code calls these
# for every DLL command, command and service, so they build no frame and use
# the argument records in place on the caller's stack.
.intel_syntax noprefix
.text

# Entry 1: EAX = DLL-command number, the function's own arguments pushed.
# Binds on first use, then jumps; EAX, ECX and EDX change, nothing else.
.globl _HelperCallDllCommand
_HelperCallDllCommand:
  push eax
  call _DllCommandAddress
  add esp, 4
  jmp eax

# Entry 13: EAX = import number, the sub-program's arguments pushed.
.globl _HelperCallPackageSub
_HelperCallPackageSub:
  push eax
  call _ImportedSubAddress
  add esp, 4
  jmp eax

# Entry 12: EAX = service number; the service runs as a cdecl function on the
# caller's stack.
.globl _HelperCallService
_HelperCallService:
  jmp dword ptr [_HelperServiceTable + eax*4]

# Entry 2: EAX = library number, EBX = command number * 4; above the return
# address: int32 argument count, then the ValueSlots. Answers EAX, EDX, ECX
# from a zeroed 12-byte result; EBX then holds the command's table slot.
.globl _HelperCallLibraryCommand
_HelperCallLibraryCommand:
  mov ecx, dword ptr [_LibraryCommandTables]
  mov ecx, dword ptr [ecx + eax*4]
  test ecx, ecx
  jnz 1f
  # The library's binding was deferred: bind it now, keeping EAX and EBX.
  push eax
  push ebx
  push eax
  call _GetLibraryCommandTable
  add esp, 4
  mov ecx, eax
  pop ebx
  pop eax
1:
  add ebx, ecx
  jmp CallCommandSlot

# Entry 3: EBX = command number * 4, stack as entry 2, through the core
# library's table, which lives at a fixed address (entry 0 of the library
# tables points at it too).
.globl _HelperCallCoreCommand
_HelperCallCoreCommand:
  add ebx, OFFSET _CoreCommandTable
  # fall through

# EBX = address of the command's slot; [esp] = compiled caller's return,
# [esp+4] = argument count, [esp+8] = argument 0.
CallCommandSlot:
  push 0
  push 0
  push 0
  mov eax, esp
  lea edx, [esp + 20]
  push edx
  push dword ptr [esp + 20]
  push eax
  call dword ptr [ebx]
  add esp, 12
  pop eax
  pop edx
  pop ecx
  ret

# void CallLazyRoutine(uint32_t routine, uint32_t context, ValueSlot* out):
# the routine gets the context in EAX and answers the value in EDX:EAX and
# its TypeCode in ECX.
.globl _CallLazyRoutine
_CallLazyRoutine:
  pushad
  mov eax, [esp + 40]
  call dword ptr [esp + 36]
  mov ebx, [esp + 44]
  mov [ebx], eax
  mov [ebx + 4], edx
  mov [ebx + 8], ecx
  popad
  ret

# int CallErrorHandler(uint32_t handler, int code, const char* text): the
# handler takes the text (pushed first) and the code (pushed last) and
# removes them itself.
.globl _CallErrorHandler
_CallErrorHandler:
  pushad
  push dword ptr [esp + 44]
  push dword ptr [esp + 44]
  call dword ptr [esp + 44]
  mov [esp + 28], eax
  popad
  ret
