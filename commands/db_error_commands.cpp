// The two commands that read the thread's last database error; they leave
// it as it is.
#include "command_args.h"
#include "db_command_support.h"
#include "db_errors.h"

extern "C" void __cdecl CmdGetErrCode(ValueSlot* result, int, ValueSlot*) {
  cmdargs::SetResultInt(result, dbcmd::LastError());
}

extern "C" void __cdecl CmdGetErrMsg(ValueSlot* result, int, ValueSlot*) {
  cmdargs::SetResultText(result, AllocText(GetDbErrorText(dbcmd::LastError())));
}
