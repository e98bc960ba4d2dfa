/*
 * Lays out the properties of the tab and the common dialog: a version word, then plain words and
 * counted data in a fixed order.
 */
#include "tab_dialog_properties.h"

namespace kobuild {

Bytes TabPropertyBytes(const TabProperties& t) {
  ByteWriter w;
  w.u32(3);
  for (int32_t v : {t.position, t.multiLine, t.currentPage, t.hideHeaders, t.fillBackground}) w.i32(v);
  w.u32(t.backColour);
  w.countedBytes(t.font);
  // A statement can set captions to the empty list; one empty caption then takes its place, so at
  // least one is written.
  w.textList(t.captions.empty() ? std::vector<std::string>{""} : t.captions);
  return w.take();
}

Bytes CommonDlgPropertyBytes(const CommonDlgProperties& d) {
  ByteWriter w;
  w.u32(1);
  for (int32_t v : {d.kind, d.filterIndex, d.createPrompt, d.fileMustExist, d.overwritePrompt, d.pathMustExist,
                    d.noChangeDir})
    w.i32(v);
  w.u32(d.fontColour);
  for (int32_t v : {d.bold, d.italic, d.strikeOut, d.underline, d.pointSize, d.helpCommand, d.helpContext})
    w.i32(v);
  for (const std::string* s : {&d.title, &d.fileName, &d.filter, &d.initialDir, &d.defaultExt, &d.faceName,
                               &d.helpFile})
    w.counted(*s);
  return w.take();
}

}  // namespace kobuild
