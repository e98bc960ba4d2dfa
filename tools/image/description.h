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
//   fields NAME "name" TYPE SIZE ...   (an array of field information for the database commands)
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
//   animate KEY VALUE ...      (the last unit, an animation box: file "..", centre N, transparent N,
//                               auto-play N, play-count N)
//   datepicker KEY VALUE ...   (the last unit, a date picker: can-type N, up-down N, date "YYYY-MM-DD",
//                               earliest "..", latest "..", border N, font file "..", data-source "..",
//                               data-column "..")
//   calendar KEY VALUE ...     (the last unit, a month calendar: no-today N, no-today-circle N, first-day N,
//                               week-numbers N, month-delta N, today "YYYY-MM-DD", earliest "..",
//                               latest "..", multi-select N, max-selection N, selection-start "..",
//                               selection-end "..", text-colour N, background N, month-background N,
//                               title-text N, title-background N, trailing-text N, border N, font file "..")
//                              (a date "" is not set; unset keys keep the unit's defaults)
//   hscroll|vscroll KEY VALUE ...  (the last unit, a scroll bar: min N, max N, page N, line N, position N, track N)
//   progress KEY VALUE ...  (a progress bar: border N, vertical N, smooth N, min N, max N, position N)
//   slider KEY VALUE ...    (border N, vertical N, ticks N, tick-frequency N, show-selection N,
//                            selection-start N, selection-length N, page N, line N, min N, max N, position N)
//   spin KEY VALUE ...      (orientation N, hot-track N)
//   timer KEY VALUE ...     (period N)
//   udp KEY VALUE ...       (the last unit, a datagram unit, type 36: port N)
//   client                  (a client socket unit: its record has no keys)
//   server KEY VALUE ...    (a server socket unit: port N)
//   label KEY VALUE ...   (the last unit, a label: caption "..", effect N, border N, frame-width N,
//                          frame-colour1..3 N, font file "..", text-colour N, back N, picture file "..",
//                          picture-mode N, gradient N, gradient-colour1..3 N, align N, wrap N, valign N,
//                          data-source "..", data-column "..")
//   picbox KEY VALUE ...  (the last unit, a picture box: border N, back N, picture file "..", layout N,
//                          animate N, data-source "..", data-column "..")
//                   Keys left out keep the unit's defaults; file paths are relative to the description.
//   drivebox KEY VALUE ...   (the last unit, a drive box: drive "X", kind 0-5, text-colour N, back N)
//   dirbox KEY VALUE ...     (the last unit, a directory box: border 0-5, back N)
//   filebox KEY VALUE ...    (the last unit, a file box: multiple 0/1, patterns "..", normal, archive,
//                             read-only, system, hidden 0/1, after N, before N (OLE dates in whole days),
//                             border 0-5, text-colour N, back N)
//   hyperlink KEY VALUE ...   (the last unit, a hyperlink, type 29: caption "..", kind N (0 e-mail,
//                         1 web), email "..", web "..", colour N, visited N, hover N, back N, border N)
//   tab KEY VALUE ...   (the last unit, a tab, type 21: position 0-3, multi-line 0/1, font file "..",
//                        captions "甲|乙|丙" (the pages' captions), page N (0-based), hide-headers 0/1,
//                        fill 0/1, back N)
//   commondlg KEY VALUE ...   (the last unit, a common dialog, type 31: kind 0-3 (open, save, font,
//                        help), title "..", file "..", filter "desc|*.x|..", filter-index N, dir "..",
//                        ext "..", create-prompt, must-exist, overwrite-prompt, path-must-exist,
//                        keep-dir 0/1, font-colour N, bold, italic, strike-out, underline 0/1, face "..",
//                        size N (points), help-file "..", help-command 0-5, help-context N)
//   serialport KEY VALUE ...   (the last unit, a serial port, type 39: port N (COM n), baud N,
//                        byte-size N, stop-bits 1-3 (one, one and a half, two), parity-check 0/1,
//                        event-char "c", time-out N (ms), open 0/1 (when created), parity 0-4,
//                        flow 0-5, rts 0-2, dtr 0-2)
//   (a list of texts is one quoted text, its items separated by "|"; "" is the empty list)
//   picbutton KEY VALUE ...   (the last unit, a picture button, type 45: mode 0/1 (push, toggle), pushed 0/1,
//                         transparent N, normal file "..", hover file "..", pressed file "..",
//                         disabled file "..")
//   checklist KEY VALUE ...   (the last unit, a check list box, type 16: border 0-5, sorted 0/1,
//                         multi-column 0/1, row-spacing N, single-check 0/1, font file "..",
//                         current-item N, items "a|b|c", item-data file ".." (int32 words))
//   edit KEY VALUE ...   (the last unit, an edit box, type 5: content "..", border 0-5, text-colour N, back N,
//                         font file "..", hide-selection 0/1, max-length N, multi-line 0/1, scroll-bars 0-3,
//                         align 0-2, mode 0-11, password "c", case 0-2, spin 0-2, spin-lower N, spin-upper N,
//                         selection-start N, selection-length N, data-source "..", data-column "..")
//   checkbox KEY VALUE ...   (the last unit, a check box, type 12: picture file "..", push-like 0/1, flat 0/1,
//                         caption "..", left-text 0/1, align 0-2, valign 0-2, text-colour N, back N,
//                         font file "..", checked 0/1, data-source "..", data-column "..")
//   radio KEY VALUE ...   (the last unit, a radio box, type 13: the check box's keys but the data ones)
//   colourpicker KEY VALUE ...   (the last unit, a colour picker, type 28: colour N, transparent 0/1)
//   combo KEY VALUE ...   (the last unit, a combo box, type 14: kind 0-2 (simple, drop-down, drop-down
//                         list), text "..", max-length 0-32767, selection-start N, selection-length N,
//                         sorted 0/1, row-spacing N, text-colour N, back N, font file "..", current-item N,
//                         items "a|b|c", item-data file ".." (int32 words), data-source "..",
//                         data-column "..", binding-option 0/1)
//   listbox KEY VALUE ...   (the last unit, a list box, type 15: border 0-5, sorted 0/1, multi-column 0/1,
//                         row-spacing N, text-colour N, back N, font file "..", multiple 0/1,
//                         current-item N, items "a|b|c", item-data file "..", data-source "..",
//                         data-column "..", binding-option 0/1)
//   drawpanel KEY VALUE ...   (the last unit, a drawing panel, type 8: border 0-5, back N, picture file "..",
//                         picture-mode 0-2, auto-redraw 0/1, scale-mode 0-5 (pixels, 0.1 mm, 0.01 mm,
//                         0.01 inch, 0.001 inch, twips), pen-style 0-6, draw-mode 0-15, pen-width N,
//                         pen-colour N, brush-style 0-55, brush-colour N, text-colour N, text-back N,
//                         font file "..")
//   printer KEY VALUE ...   (the last unit, a printer, type 33: scale-mode 0-5, the drawing panel's pen, brush,
//                         text and font keys (pen-style .. font), job-name "..", copies N (-1: the print
//                         dialog's), collate 0/1, min-page N, max-page N, from-page N, to-page N,
//                         print-range -1-1, margin-left, margin-top, margin-right, margin-bottom N (in the
//                         scale mode))
//   datasource KEY VALUE ...   (the last unit, a data source, type 42: provider ".." (the unit name of a
//                         provider unit of its window), read-only 0/1, insert 0/1, delete 0/1)
//   nprovider KEY VALUE ...   (the last unit, a general provider, type 43: rows N, cols N)
//   dbprovider KEY VALUE ...   (the last unit, a database provider, type 44: file "..", byte-sets 0-2
//                         (byte-set fields hidden, as pictures, as byte-set cells), password "..")
//   grid KEY VALUE ...   (the last unit, a grid, type 41: data-source "..", line-colour N, back N,
//                         zoom 20-1000 (percent), multi-select, headers, lines, fixed-row-heights,
//                         fixed-col-widths, paste-grows 0/1)
//   (the placeholder, type 51, has no properties: its unit line is all it needs)
//   inside SERIAL [page N]   (the last unit lies inside the earlier unit SERIAL of its window, a container
//                    such as a picture box; its LEFT and TOP are then within that unit; in a tab it goes on
//                    page N, 0-based, the first when left out)
//   props HH ...    (the last unit's property data, raw)
//   on EVENT LABEL  (a handler of the last window or unit)
//   menu SERIAL LEVEL "caption" [key N] [LABEL]
// OPERAND: a number, #NAME, @NAME[+N], &LABEL, zero[+N], const[+N] (addresses are relocated),
//   or an id: window:N, record:N, unit:N, item:N (listed for re-numbering).
// MEM: @NAME[+N], zero[+N] or const[+N].
// ARG (one ValueSlot): int:N int64:N short:N byte:N bool:N float:X double:X text:@NAME omitted
//   unit:WINDOW:UNIT:TYPE (a unit argument: the window's and the unit's serials, the unit's core type)
//   fields:@NAME (a field-information array) lazy:LABEL (a sub-statement: the routine at LABEL answers
//   its value in EDX:EAX and its TypeCode in ECX)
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
