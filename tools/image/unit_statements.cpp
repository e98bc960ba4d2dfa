// The one table of unit statements and their keys.
#include "unit_statements.h"

#include <algorithm>

#include "data_source_properties.h"
#include "grid_properties.h"
#include "date_unit_properties.h"
#include "drawing_unit_properties.h"
#include "edit_box_properties.h"
#include "file_unit_properties.h"
#include "list_unit_properties.h"
#include "serial_port_properties.h"
#include "tab_dialog_properties.h"
#include "two_state_properties.h"
#include "unit_properties.h"
#include "word_unit_records.h"

namespace kobuild {
namespace {

// Makes the table row for a unit whose properties are a struct P. The type is erased here: the
// record travels in a std::any, and the key setters, the maker and the writer must all work on the
// same P. The compiler checks only that bytes takes a const P&. A key built for a different struct
// compiles too, because KeyRow no longer shows its type, and its setter throws std::bad_any_cast
// when it runs.
template <class P>
UnitStatement Record(std::string_view name, uint32_t coreType, Again again, std::vector<KeyRow> keys,
                     Bytes (*bytes)(const P&)) {
  // The maker starts each record from P{}, so a property whose key is not given keeps the default
  // in its struct: a combo without row-spacing goes out with 1, a checklist without it with 0. The
  // writer casts to a const reference, which avoids copying fonts and pictures, and the cast needs
  // exactly P, not a base of it. bytes is a function pointer captured by value, so the row stays
  // usable after this call returns.
  return {name, coreType, again, std::move(keys), [] { return std::any(P{}); },
          [bytes](const std::any& record) { return bytes(std::any_cast<const P&>(record)); }};
}

// A unit whose record holds only words: one number key per word.
UnitStatement Words(const WordRecordStatement& words) {
  // The two lists grow in step, so keys[i] and defaults[i] describe the same word. The record of
  // such a unit is a std::vector<int32_t>, not a struct, and the position in words.keys is the
  // only link between a key and its word. Reordering words.keys therefore also reorders the words
  // handed to WordRecordBytes.
  std::vector<KeyRow> keys;
  std::vector<int32_t> defaults;
  for (size_t at = 0; at < words.keys.size(); ++at) {
    // The index is captured by value, because the loop variable is gone when the setter runs. For
    // the third key it is 2, so the setter writes record[2] and leaves the other words at their
    // defaults. It stays in bounds as long as the record came from this row's own maker, which
    // gives one word per key. The range is left empty, so the row sets no limits for these
    // numbers.
    keys.push_back({words.keys[at].key, KeyKind::number, std::nullopt, [at](std::any& record, KeyValue value) {
                      // The value has to hold the uint32_t alternative; std::get throws
                      // std::bad_variant_access for another one. The cast keeps the 32 bits, so
                      // 0xFFFFFFFF is stored as -1.
                      std::any_cast<std::vector<int32_t>&>(record)[at] = static_cast<int32_t>(std::get<uint32_t>(value));
                    }});
    defaults.push_back(words.keys[at].value);
  }
  // The maker owns a copy of defaults and copies it again into each new record, so filling in one
  // record cannot change the defaults of the next. The setters above and the writer both cast to
  // exactly std::vector<int32_t>. Again::replaces is the same for every unit built here, while the
  // rows made by Record name theirs one by one.
  return {words.statement, words.coreType, Again::replaces, std::move(keys), [defaults] { return std::any(defaults); },
          [](const std::any& record) { return WordRecordBytes(std::any_cast<const std::vector<int32_t>&>(record)); }};
}

// The keys the check box and the radio box share. Their fields belong to the
// shared base, so the record type is named: the keys set a P held in the
// statement's record, not a bare base.
template <class P>
std::vector<KeyRow> TwoStateKeys() {
  // &P::picture with P = CheckBoxProperties has the type Bytes TwoStateProperties::*, so a helper
  // left to deduce its record type would pick the base, and any_cast to the base throws on an any
  // that holds a CheckBoxProperties. With P given, the member pointer converts to the derived
  // type. Choice includes its last argument: push-like takes 0 or 1, align takes 0, 1 or 2. A key
  // added here reaches both the checkbox and the radio, so its field should be one that both
  // writers put out.
  return {File<P>("picture", &P::picture),         Choice<P>("push-like", &P::pushLike, 1),
          Choice<P>("flat", &P::flat, 1),           Text<P>("caption", &P::caption),
          Choice<P>("left-text", &P::leftText, 1),  Choice<P>("align", &P::hAlign, 2),
          Choice<P>("valign", &P::vAlign, 2),       Colour<P>("text-colour", &P::textColour),
          Colour<P>("back", &P::backColour),        File<P>("font", &P::font),
          Choice<P>("checked", &P::checked, 1)};
}
// The drawing tools' keys of the drawing panel and the printer (a shared base, as above).
template <class P>
std::vector<KeyRow> DrawingToolKeys() {
  // These nine keys are joined to the own keys of drawpanel and printer, so their names must not
  // repeat one of those: drawpanel has its own back, and the colour set here is text-back. The
  // limits are inclusive, so pen-width runs from 0 to 32767 and brush-style from 0 to 55. The
  // colours and the font carry no range.
  return {Choice<P>("pen-style", &P::penStyle, 6),       Choice<P>("draw-mode", &P::drawMode, 15),
          Choice<P>("pen-width", &P::penWidth, 32767),   Colour<P>("pen-colour", &P::penColour),
          Choice<P>("brush-style", &P::brushStyle, 55),  Colour<P>("brush-colour", &P::brushColour),
          Colour<P>("text-colour", &P::textColour),      Colour<P>("text-back", &P::textBackColour),
          File<P>("font", &P::font)};
}
// Joins two key lists in order, so that a unit's own keys and a shared set form one row. The
// checkbox passes the 11 shared keys first and its 2 binding keys after them, which gives 13;
// drawpanel passes its 6 own keys first and the 9 drawing keys after them, which gives 15. Names
// are not compared, so the callers must keep the two lists free of repeats.
std::vector<KeyRow> Keys(std::vector<KeyRow> first, std::vector<KeyRow> then) {
  // first is this function's own copy, so growing it leaves the caller's list alone.
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Builds the table by value: first the units with a struct of their own, then the units that hold
// only words. A property can be set through the table only if it has a key here. The button, for
// one, offers just caption and default, so these setters leave its hAlign and vAlign at 1 and its
// picture and font empty, and ButtonPropertyBytes still writes all four.
std::vector<UnitStatement> MakeStatements() {
  using Button = ButtonProperties;
  using Shape = ShapeBoxProperties;
  using Animate = AnimateBoxProperties;
  using Picker = DatePickerProperties;
  using Calendar = MonthCalendarProperties;
  using Label = LabelProperties;
  using PicBox = PicBoxProperties;
  using DriveBox = DriverBoxProperties;
  using DirBox = DirBoxProperties;
  using FileBox = FileBoxProperties;
  using Link = HyperLinkerProperties;
  using Tab = TabProperties;
  using Dialog = CommonDlgProperties;
  using PicButton = PicButtonProperties;
  using ChkList = ChkListBoxProperties;
  using Check = CheckBoxProperties;
  using Radio = RadioBoxProperties;
  using Colours = ColourPickerProperties;
  using Edit = EditBoxProperties;
  using Combo = ComboBoxProperties;
  using List = ListBoxProperties;
  using Serial = SerialPortProperties;
  using Panel = DrawPanelProperties;
  using Printer = PrinterUnitProperties;
  using Source = DataSourceProperties;
  using DBProvider = DBProviderProperties;
  using Grid = GridProperties;
  // A helper without an explicit type takes it from the member pointer, which works where the
  // field is declared in the struct itself; fields from a shared base need the type named. The
  // order of the keys is the order in which KeyList prints them and has no effect on the bytes,
  // whose order comes from the writer function alone. Number sets no range, Choice allows 0 up to
  // its last argument, and Within names both ends: zoom takes 20 to 1000, copies -1 to 65535.
  std::vector<UnitStatement> all = {
      Record<Button>("button", 11, Again::adds,
                     {Text("caption", &Button::caption), Number("default", &Button::isDefault)}, ButtonPropertyBytes),
      Record<Shape>("shape", 7, Again::adds,
                    {Number("kind", &Shape::shape), Colour("fill", &Shape::fillColour),
                     Colour("line-colour", &Shape::lineColour), Number("line-width", &Shape::lineWidth),
                     Colour("back", &Shape::backColour)},
                    ShapeBoxPropertyBytes),
      Record<Animate>("animate", 22, Again::replaces,
                      {Text("file", &Animate::file), Number("centre", &Animate::centre),
                       Number("transparent", &Animate::transparent), Number("auto-play", &Animate::autoPlay),
                       Number("play-count", &Animate::playCount)},
                      AnimateBoxPropertyBytes),
      Record<Picker>("datepicker", 23, Again::replaces,
                     {Number("can-type", &Picker::canType), Number("up-down", &Picker::upDown),
                      Date("date", &Picker::date), Date("earliest", &Picker::earliest),
                      Date("latest", &Picker::latest), Number("border", &Picker::border),
                      File("font", &Picker::font), Text("data-source", &Picker::dataSource), Text("data-column", &Picker::dataColumn)},
                     DatePickerPropertyBytes),
      Record<Calendar>("calendar", 24, Again::replaces,
                       {Number("no-today", &Calendar::noToday), Number("no-today-circle", &Calendar::noTodayCircle),
                        Number("first-day", &Calendar::firstDay), Number("week-numbers", &Calendar::weekNumbers),
                        Number("month-delta", &Calendar::monthDelta), Date("today", &Calendar::today),
                        Date("earliest", &Calendar::earliest), Date("latest", &Calendar::latest),
                        Number("multi-select", &Calendar::multiSelect),
                        Number("max-selection", &Calendar::maxSelection),
                        Date("selection-start", &Calendar::selectionStart),
                        Date("selection-end", &Calendar::selectionEnd), Colour("text-colour", &Calendar::textColour),
                        Colour("background", &Calendar::background),
                        Colour("month-background", &Calendar::monthBackground),
                        Colour("title-text", &Calendar::titleText),
                        Colour("title-background", &Calendar::titleBackground),
                        Colour("trailing-text", &Calendar::trailingText), Number("border", &Calendar::border),
                        File("font", &Calendar::font)},
                       MonthCalendarPropertyBytes),
      Record<Label>("label", 10, Again::adds,
                    {Text("caption", &Label::caption),
                     Number("effect", &Label::effect),
                     Number("border", &Label::border),
                     Number("frame-width", &Label::frameWidth),
                     Colour("frame-colour1", &Label::frameColour1),
                     Colour("frame-colour2", &Label::frameColour2),
                     Colour("frame-colour3", &Label::frameColour3),
                     File("font", &Label::font),
                     Colour("text-colour", &Label::textColour),
                     Colour("back", &Label::backColour),
                     File("picture", &Label::picture),
                     Number("picture-mode", &Label::pictureMode),
                     Number("gradient", &Label::gradientMode),
                     Colour("gradient-colour1", &Label::gradientColour1),
                     Colour("gradient-colour2", &Label::gradientColour2),
                     Colour("gradient-colour3", &Label::gradientColour3),
                     Number("align", &Label::hAlign),
                     Number("wrap", &Label::wordWrap),
                     Number("valign", &Label::vAlign),
                     Text("data-source", &Label::dataSource),
                     Text("data-column", &Label::dataColumn)},
                    LabelPropertyBytes),
      Record<PicBox>("picbox", 6, Again::adds,
                     {Number("border", &PicBox::border), Colour("back", &PicBox::backColour),
                      File("picture", &PicBox::picture), Number("layout", &PicBox::layout),
                      Number("animate", &PicBox::animate), Text("data-source", &PicBox::dataSource),
                      Text("data-column", &PicBox::dataColumn)},
                     PicBoxPropertyBytes),
      Record<DriveBox>("drivebox", 25, Again::refused,
                       {Drive("drive", &DriveBox::drive), Choice("kind", &DriveBox::kind, 5),
                        Colour("text-colour", &DriveBox::textColour), Colour("back", &DriveBox::backColour)},
                       DriverBoxPropertyBytes),
      Record<DirBox>("dirbox", 26, Again::refused,
                     {Choice("border", &DirBox::border, 5), Colour("back", &DirBox::backColour)}, DirBoxPropertyBytes),
      Record<FileBox>("filebox", 27, Again::refused,
                      {Choice("multiple", &FileBox::multiple, 1), Text("patterns", &FileBox::patterns),
                       Choice("normal", &FileBox::normal, 1), Choice("archive", &FileBox::archive, 1),
                       Choice("read-only", &FileBox::readOnly, 1), Choice("system", &FileBox::system, 1),
                       Choice("hidden", &FileBox::hidden, 1), Number("after", &FileBox::after),
                       Number("before", &FileBox::before), Choice("border", &FileBox::border, 5),
                       Colour("text-colour", &FileBox::textColour), Colour("back", &FileBox::backColour)},
                      FileBoxPropertyBytes),
      Record<Link>("hyperlink", 29, Again::adds,
                   {Text("caption", &Link::caption), Choice("kind", &Link::linkKind, 1), Text("email", &Link::email),
                    Text("web", &Link::web), Colour("colour", &Link::linkColour),
                    Colour("visited", &Link::visitedColour), Colour("hover", &Link::hoverColour),
                    Colour("back", &Link::backColour), Choice("border", &Link::border, 5)},
                   HyperLinkerPropertyBytes),
      Record<Tab>("tab", 21, Again::replaces,
                  {Choice("position", &Tab::position, 3), Choice("multi-line", &Tab::multiLine, 1),
                   File("font", &Tab::font), Texts("captions", &Tab::captions), Number("page", &Tab::currentPage),
                   Choice("hide-headers", &Tab::hideHeaders, 1), Choice("fill", &Tab::fillBackground, 1),
                   Colour("back", &Tab::backColour)},
                  TabPropertyBytes),
      Record<Dialog>("commondlg", 31, Again::replaces,
                     {Choice("kind", &Dialog::kind, 3), Text("title", &Dialog::title),
                      Text("file", &Dialog::fileName), Text("filter", &Dialog::filter),
                      Number("filter-index", &Dialog::filterIndex), Text("dir", &Dialog::initialDir),
                      Text("ext", &Dialog::defaultExt), Choice("create-prompt", &Dialog::createPrompt, 1),
                      Choice("must-exist", &Dialog::fileMustExist, 1),
                      Choice("overwrite-prompt", &Dialog::overwritePrompt, 1),
                      Choice("path-must-exist", &Dialog::pathMustExist, 1),
                      Choice("keep-dir", &Dialog::noChangeDir, 1), Colour("font-colour", &Dialog::fontColour),
                      Choice("bold", &Dialog::bold, 1), Choice("italic", &Dialog::italic, 1),
                      Choice("strike-out", &Dialog::strikeOut, 1), Choice("underline", &Dialog::underline, 1),
                      Text("face", &Dialog::faceName), Number("size", &Dialog::pointSize),
                      Text("help-file", &Dialog::helpFile), Choice("help-command", &Dialog::helpCommand, 5),
                      Number("help-context", &Dialog::helpContext)},
                     CommonDlgPropertyBytes),
      Record<PicButton>("picbutton", 45, Again::adds,
                        {Choice("mode", &PicButton::mode, 1), Choice("pushed", &PicButton::pushed, 1),
                         Colour("transparent", &PicButton::transparent), File("normal", &PicButton::normal),
                         File("hover", &PicButton::hover), File("pressed", &PicButton::pressed),
                         File("disabled", &PicButton::disabled)},
                        PicButtonPropertyBytes),
      Record<ChkList>("checklist", 16, Again::refused,
                      {Choice("border", &ChkList::border, 5), Choice("sorted", &ChkList::sorted, 1),
                       Choice("multi-column", &ChkList::multiColumn, 1),
                       Choice("row-spacing", &ChkList::rowSpacing, 0x7FFF),
                       Choice("single-check", &ChkList::singleCheck, 1), File("font", &ChkList::font),
                       Number("current-item", &ChkList::currentItem),
                       Texts("items", &ChkList::items),
                       File("item-data", &ChkList::itemData)},
                      ChkListBoxPropertyBytes),
      Record<Edit>("edit", 5, Again::adds,
                   {Text("content", &Edit::content), Choice("border", &Edit::border, 5),
                    Colour("text-colour", &Edit::textColour), Colour("back", &Edit::backColour),
                    File("font", &Edit::font), Choice("hide-selection", &Edit::hideSelection, 1),
                    Number("max-length", &Edit::maxLength), Choice("multi-line", &Edit::multiLine, 1),
                    Choice("scroll-bars", &Edit::scrollBars, 3), Choice("align", &Edit::alignment, 2),
                    Choice("mode", &Edit::inputMode, 11), Text("password", &Edit::passwordChar),
                    Choice("case", &Edit::caseConversion, 2), Choice("spin", &Edit::spinMode, 2),
                    Number("spin-lower", &Edit::spinLower), Number("spin-upper", &Edit::spinUpper),
                    Number("selection-start", &Edit::selectionStart),
                    Number("selection-length", &Edit::selectionLength), Text("data-source", &Edit::dataSource),
                    Text("data-column", &Edit::dataColumn)},
                   EditBoxPropertyBytes),
      Record<Check>("checkbox", 12, Again::adds,
                    Keys(TwoStateKeys<Check>(),
                         {Text<Check>("data-source", &Check::dataSource), Text<Check>("data-column", &Check::dataColumn)}),
                    CheckBoxPropertyBytes),
      Record<Radio>("radio", 13, Again::adds, TwoStateKeys<Radio>(), RadioBoxPropertyBytes),
      Record<Colours>("colourpicker", 28, Again::adds,
                     {Colour("colour", &Colours::colour), Choice("transparent", &Colours::transparentAllowed, 1)},
                     ColourPickerPropertyBytes),
      Record<Combo>("combo", 14, Again::refused,
                    {Choice("kind", &Combo::kind, 2), Text("text", &Combo::text),
                     Choice("max-length", &Combo::maxLength, 0x7FFF), Number("selection-start", &Combo::selStart),
                     Number("selection-length", &Combo::selLength), Choice("sorted", &Combo::sorted, 1),
                     Choice("row-spacing", &Combo::rowSpacing, 0x7FFF), Colour("text-colour", &Combo::textColour),
                     Colour("back", &Combo::backColour), File("font", &Combo::font),
                     Number("current-item", &Combo::currentItem), Texts("items", &Combo::items),
                     File("item-data", &Combo::itemData), Text("data-source", &Combo::dataSource),
                     Text("data-column", &Combo::dataColumn), Choice("binding-option", &Combo::bindingOption, 1)},
                    ComboBoxPropertyBytes),
      Record<List>("listbox", 15, Again::refused,
                   {Choice("border", &List::border, 5), Choice("sorted", &List::sorted, 1),
                    Choice("multi-column", &List::multiColumn, 1), Choice("row-spacing", &List::rowSpacing, 0x7FFF),
                    Colour("text-colour", &List::textColour), Colour("back", &List::backColour),
                    File("font", &List::font), Choice("multiple", &List::multipleSelection, 1),
                    Number("current-item", &List::currentItem), Texts("items", &List::items),
                    File("item-data", &List::itemData), Text("data-source", &List::dataSource),
                    Text("data-column", &List::dataColumn), Choice("binding-option", &List::bindingOption, 1)},
                   ListBoxPropertyBytes),
      Record<Serial>("serialport", 39, Again::replaces,
                     {Number("port", &Serial::port), Number("baud", &Serial::baudRate),
                      Number("byte-size", &Serial::byteSize), Choice("stop-bits", &Serial::stopBits, 3),
                      Choice("parity-check", &Serial::parityCheck, 1), Text("event-char", &Serial::eventChar),
                      Number("time-out", &Serial::timeOut), Choice("open", &Serial::openAtStart, 1),
                      Choice("parity", &Serial::parity, 4), Choice("flow", &Serial::flowControl, 5),
                      Choice("rts", &Serial::rtsOption, 2), Choice("dtr", &Serial::dtrOption, 2)},
                     SerialPortPropertyBytes),
      Record<Panel>("drawpanel", 8, Again::adds,
                    Keys({Choice<Panel>("border", &Panel::border, 5), Colour<Panel>("back", &Panel::backColour),
                          File<Panel>("picture", &Panel::picture), Choice<Panel>("picture-mode", &Panel::pictureMode, 2),
                          Choice<Panel>("auto-redraw", &Panel::autoRedraw, 1),
                          Choice<Panel>("scale-mode", &Panel::scaleMode, 5)},
                         DrawingToolKeys<Panel>()),
                    DrawPanelPropertyBytes),
      Record<Printer>("printer", 33, Again::adds,
                      Keys({Choice<Printer>("scale-mode", &Printer::scaleMode, 5),
                            Text<Printer>("job-name", &Printer::jobName),
                            Within<Printer>("copies", &Printer::copies, -1, 65535),
                            Choice<Printer>("collate", &Printer::collate, 1),
                            Within<Printer>("min-page", &Printer::minPage, -1, 32767),
                            Within<Printer>("max-page", &Printer::maxPage, -1, 32767),
                            Within<Printer>("from-page", &Printer::fromPage, 1, 32767),
                            Within<Printer>("to-page", &Printer::toPage, -1, 32767),
                            Within<Printer>("print-range", &Printer::printRange, -1, 1),
                            Number<Printer>("margin-left", &Printer::marginLeft),
                            Number<Printer>("margin-top", &Printer::marginTop),
                            Number<Printer>("margin-right", &Printer::marginRight),
                            Number<Printer>("margin-bottom", &Printer::marginBottom)},
                           DrawingToolKeys<Printer>()),
                      PrinterUnitPropertyBytes),
      Record<Source>("datasource", 42, Again::adds,
                     {Text("provider", &Source::provider), Choice("read-only", &Source::readOnly, 1),
                      Choice("insert", &Source::insertAllowed, 1), Choice("delete", &Source::deleteAllowed, 1)},
                     DataSourcePropertyBytes),
      Record<DBProvider>("dbprovider", 44, Again::adds,
                         {Text("file", &DBProvider::file), Choice("byte-sets", &DBProvider::byteSetMode, 2),
                          Text("password", &DBProvider::password)},
                         DBProviderPropertyBytes),
      Record<Grid>("grid", 41, Again::adds,
                   {Text("data-source", &Grid::dataSource), Colour("line-colour", &Grid::lineColour),
                    Colour("back", &Grid::backColour), Within("zoom", &Grid::zoom, 20, 1000),
                    Choice("multi-select", &Grid::multiSelect, 1), Choice("headers", &Grid::showHeaders, 1),
                    Choice("lines", &Grid::showLines, 1), Choice("fixed-row-heights", &Grid::fixedRowHeights, 1),
                    Choice("fixed-col-widths", &Grid::fixedColWidths, 1), Choice("paste-grows", &Grid::pasteGrows, 1)},
                   GridPropertyBytes),
  };
  // FindUnitStatement returns the first match, so a word-only unit with the name of a row above
  // could not be reached: names have to be unique across both sources. push_back may move the rows
  // to new storage, which does no harm because no pointer to a row has been handed out yet.
  for (const WordRecordStatement& words : WordRecordStatements()) all.push_back(Words(words));
  return all;
}

}  // namespace

// Looks a statement up by its exact name; case counts, so "Edit" does not match the row "edit".
// The result points into a table that lives until the program ends, so callers may keep the
// pointer and must not delete it. An unknown name gives nullptr, which has to be checked before
// use.
const UnitStatement* FindUnitStatement(std::string_view name) {
  // Built on the first call and reused by later ones; the language makes other threads wait while
  // the first is building it. The vector is const and so is never resized, which keeps the
  // returned pointers valid from call to call.
  static const std::vector<UnitStatement> statements = MakeStatements();
  // A linear scan in table order, with the 27 rows written out in MakeStatements ahead of the
  // word-only units.
  auto it = std::find_if(statements.begin(), statements.end(), [&](const UnitStatement& s) { return s.name == name; });
  return it == statements.end() ? nullptr : &*it;
}

// Gives the key names in table order, parted by a comma and a blank: the button row gives
// "caption, default". A statement without keys gives an empty string. For drawpanel the list
// starts with its own border and ends with font, the last of the shared drawing keys.
std::string KeyList(const UnitStatement& statement) {
  std::string list;
  // The separator goes in front of each name but the first, so no trailing comma has to be
  // removed. The name is made a std::string first because a char pointer and a string_view cannot
  // be added.
  for (const KeyRow& key : statement.keys) list += (list.empty() ? "" : ", ") + std::string(key.name);
  return list;
}

}  // namespace kobuild
