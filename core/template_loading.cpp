// Fitting a newly read image's window templates into the running program:
// library TypeCodes move by the image's library base, handler offsets become
// addresses, and when earlier images already own windows, every id of the
// new windows gets a fresh serial (code words, parents and children follow).
// Not yet done: offering unit data whose type carries ids to its library
// (that needs the data-type descriptions of bound libraries).
#include "image_format.h"
#include "runtime_app.h"
#include "unit_record.h"
#include "window_ids.h"

void RebaseIds(uint8_t* codeBase, const uint32_t* patches, int patchCount, uint32_t* ids, int count,
               CDwordBuffer& oldIds, CDwordBuffer& newIds);

namespace {
// A handler word is a code-section offset. The template archive is outside
// data: an offset past the code would be called as an address when the event
// fires, so it counts as no handler.
uint32_t HandlerAddress(uint32_t word, const LoadedImage& image) {
  if (word == kNoOffset || word >= image.codeSize) return 0;
  return reinterpret_cast<uint32_t>(image.codeBase) + word;
}

uint32_t MapId(uint32_t id, const CDwordBuffer& oldIds, const CDwordBuffer& newIds) {
  if (id == 0) return 0;
  int at = FindDword(oldIds.GetDwords(), oldIds.GetDwordCount(), id);
  return at < 0 ? 0 : newIds.DwordRef(at);
}
}  // namespace

void CRuntimeApp::ProcessTemplates(CWindowRegistry& fresh, LoadedImage& image, const Reloc1Lists& reloc1) {
  for (int w = 0; w < fresh.GetCount(); ++w) {
    CUnitRecordList& units = fresh.RecordAt(w)->units;
    for (int i = 0; i < units.GetCount(); ++i) {
      int length = 0;
      uint8_t* rec = units.GetAt(i, &length);
      if (image.libraryBase > 0) WriteWord(rec, RebaseLibraryType(ReadWord(rec), image.libraryBase, false));
      if (units.IsMenuItemAt(i)) {
        MenuItemView item(rec, length);
        WriteWord(item.handler, HandlerAddress(ReadWord(item.handler), image));
      } else {
        UnitRecordView unit(rec);
        for (int e = 0; e < unit.EventCount(); ++e)
          WriteWord(unit.EventHandlerSlot(e), HandlerAddress(ReadWord(unit.EventHandlerSlot(e)), image));
      }
    }
  }

  if (!reloc1.present || m_windows.GetCount() == 0) return;
  CDwordBuffer oldIds, newIds;
  RebaseIds(image.codeBase, reloc1.list[0], reloc1.count[0], fresh.Ids(), fresh.GetCount(), oldIds, newIds);
  for (int w = 0; w < fresh.GetCount(); ++w) {
    CUnitRecordList& units = fresh.RecordAt(w)->units;
    RebaseIds(image.codeBase, reloc1.list[0], reloc1.count[0], units.Ids(), units.GetCount(), oldIds, newIds);
    fresh.RecordAt(w)->id = fresh.Ids()[w];
  }
  for (int w = 0; w < fresh.GetCount(); ++w) {
    CUnitRecordList& units = fresh.RecordAt(w)->units;
    for (int i = 0; i < units.GetCount(); ++i) {
      if (units.IsMenuItemAt(i)) continue;
      UnitRecordView unit(units.GetAt(i));
      unit.block.SetParentId(MapId(unit.block.ParentId(), oldIds, newIds));
      for (int c = 0; c < unit.block.ChildCount(); ++c)
        WriteWord(unit.block.ChildSlot(c), MapId(unit.block.ChildId(c), oldIds, newIds));
    }
  }
}
