// The line-based description that kobuild.exe turns into a program image.
// One statement per line; ";" starts a comment outside quotes, and so does "#"
// at the start of a line; commas count as blanks. Texts are double-quoted, with the escapes \" \\ \r \n \t \0 \xHH
// (a LibrarySpec text separates its fields with \r).
//
//   program-type N | reserved N | last-id-serial N | lead "text"
//   helper SIZE [FILL] | zero SIZE
//   dll NAME "file.dll" "Function"   (#NAME is then the command's number)
//   library "spec"
//   text NAME "text" | bytes NAME HH HH ...   (@NAME is then its address)
//   entry LABEL
//   LABEL:
//   push OPERAND | push REG | pop REG
//   mov REG, OPERAND | mov REG, REG | mov REG, [MEM] | mov [MEM], REG | mov REG, [esp+N]
//   add esp, N
//   call LABEL | jmp LABEL | call-helper N
//   call-core N ARG... | call-library LIB N ARG... | call-dll N | exit N
//   call-package "PACKAGE.sub"   (the sub-program's arguments pushed beforehand)
// Packages:
//   package        (the image loads after others: call-dll and call-library
//                   words go into "@reloc1" to be re-numbered)
//   export NAME LABEL   (the sub-program NAME begins at LABEL)
//   ret [N] | nop | int3 | db HH ... | handler-return ANSWERS [ARGUMENT-BYTES]
// Window templates (records in the order written; handlers are code labels):
//   window SERIAL RECORD-SERIAL LEFT TOP WIDTH HEIGHT [visible]
//   form KEY VALUE ...   (the window's own properties: caption "..", border N, start N, colour N,
//                         control-box N, max-button N, min-button N, esc-closes N,
//                         enter-moves-focus N, taskbar N, shape N, topmost N, class "..", help-file "..")
//   unit SERIAL TYPE "name" LEFT TOP WIDTH HEIGHT [visible] [disabled] [tabstop]   (TYPE: a core type number)
//   button KEY VALUE ...   (the last unit, a button: caption "..", default N)
//   shape KEY VALUE ...    (the last unit, a shape box: kind N, fill N, line-colour N, line-width N, back N)
//   hyperlink KEY VALUE ...   (the last unit, a hyperlink, type 29: caption "..", kind N (0 e-mail,
//                         1 web), email "..", web "..", colour N, visited N, hover N, back N, border N)
//   (the placeholder, type 51, has no properties: its unit line is all it needs)
//   props HH ...    (the last unit's property data, raw)
//   on EVENT LABEL  (a handler of the last window or unit)
//   menu SERIAL LEVEL "caption" [key N] [LABEL]
// OPERAND: a number, #NAME, @NAME[+N], &LABEL, zero[+N], const[+N] (addresses are relocated),
//   or an id: window:N, record:N, unit:N, item:N (listed for re-numbering).
// MEM: @NAME[+N], zero[+N] or const[+N].
// ARG (one ValueSlot): int:N int64:N short:N byte:N bool:N float:X double:X text:@NAME omitted
#pragma once
#include <string>
#include <string_view>

#include "build_error.h"
#include "image_builder.h"

namespace kobuild {

class DescriptionError : public BuildError {
public:
  DescriptionError(const std::string& file, int line, const std::string& message)
      : BuildError(file + ":" + std::to_string(line) + ": " + message), file_(file), line_(line) {}
  const std::string& file() const { return file_; }
  int line() const { return line_; }

private:
  std::string file_;
  int line_;
};

// Throws DescriptionError naming the file and line of the first fault.
ImageBuilder ParseDescription(std::string_view text, const std::string& fileName);

}  // namespace kobuild
