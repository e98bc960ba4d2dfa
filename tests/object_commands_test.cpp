// The object commands against the system's own automation servers: values of
// every type both ways, properties and methods by name, the errors a program
// reads back, objects made by program id, class id and type library.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "helper_table.h"
#include "object_peers.h"
#include "temp_dir.h"
#include "test_calls_object.h"

using namespace kotest::objects;

namespace {
using ObjectCommands = OleTest;

// VarType answers the type number of the VARIANT the script engine received, so a test can see how
// an argument arrived and not just what a server made of it.
const char kVarTypeScript[] =
    "Function VT(x)\nVT = VarType(x)\nEnd Function\n";

// A script control running VBScript with the functions above.
void StartScript(Object& script) {
  // The assertions here leave only this function, not the test that called it; after a failure the
  // test goes on with a script that is not ready.
  ASSERT_TRUE(Create(script, "MSScriptControl.ScriptControl"));
  // The language has to be set before AddCode, since the control needs it to compile the text.
  ASSERT_EQ(AsInt(Call(kObjSetProperty, {script.Arg(), Text("Language"), Text("VBScript")})), 1);
  Call(kObjRunMethod, {script.Arg(), Text("AddCode"), Text(kVarTypeScript)});
  ASSERT_EQ(LastError(), 0);
}

// The name is both the trace label and the dictionary key, so names must be unique: Add refuses a
// key that exists.
struct TypeCase {
  const char* name;
  ValueSlot value;
  VARTYPE arrivesAs;
};

// Each value takes two routes: stored with Add and read back through Item, which shows the VARIANT
// the dictionary kept, and passed to the script's VT, which reports the type seen by a second
// server. Both must agree with arrivesAs. The typed getters are then tried on the values stored by
// the loop.
TEST_F(ObjectCommands, EveryTypeGoesThroughDictionaryAndScriptAsTheTableSays) {
  Object dict, script;
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  StartScript(script);
  const char* cjk = "中文字";
  const TypeCase cases[] = {
      {"text", Text(cjk), VT_BSTR},
      {"byte", Of(TYPE_BYTE, uint8_t{200}), VT_UI1},
      {"short", Of(TYPE_SHORT, int16_t{-1234}), VT_I2},
      {"int", Int(-70000), VT_I4},
      {"int64", Of(TYPE_INT64, int64_t{0x1'8000'0001}), VT_I4},
      {"float", Of(TYPE_FLOAT, 2.5f), VT_R4},
      {"double", Double(3.25), VT_R8},
      {"bool", Bool(true), VT_BOOL},
      {"date", Date(45000.5), VT_DATE},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Call(kObjRunMethod, {dict.Arg(), Text("Add"), Text(c.name), c.value});
    ASSERT_EQ(LastError(), 0);
    ValueSlot item = Call(kObjGetProperty, {dict.Arg(), Text("Item"), Text(c.name)});
    ASSERT_EQ(LastError(), 0);
    VARIANT* v = VariantOf(item);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(V_VT(v), c.arrivesAs);
    EXPECT_EQ(AsDouble(Call(kObjRunNumMethod, {script.Arg(), Text("Run"), Text("VT"), c.value})), c.arrivesAs);
    EXPECT_EQ(LastError(), 0);
  }
  VARIANT* v = VariantOf(Call(kObjGetProperty, {dict.Arg(), Text("Item"), Text("int64")}));
  // The int64 went out as a 32-bit integer, so only its low half 0x80000001 is left; read as
  // signed that is 2147483649 - 4294967296 = -2147483647.
  EXPECT_EQ(V_I4(v), 0x8000'0001 - 0x1'0000'0000LL);
  v = VariantOf(Call(kObjGetProperty, {dict.Arg(), Text("Item"), Text("bool")}));
  // VARIANT_TRUE is -1, not 1; the bool getter further down turns the same item into 1.
  EXPECT_EQ(V_BOOL(v), VARIANT_TRUE);
  EXPECT_EQ(AsText(Call(kObjGetTextProperty, {dict.Arg(), Text("Item"), Text("text")})), cjk);
  EXPECT_EQ(AsDouble(Call(kObjGetNumProperty, {dict.Arg(), Text("Item"), Text("short")})), -1234);
  EXPECT_EQ(AsDouble(Call(kObjGetDateProperty, {dict.Arg(), Text("Item"), Text("date")})), 45000.5);
  EXPECT_EQ(AsInt(Call(kObjGetBoolProperty, {dict.Arg(), Text("Item"), Text("bool")})), 1);
  // Count is a property, yet a method call reaches it too. The 9 is the number of rows in the
  // cases table, so a new type changes it.
  EXPECT_EQ(AsDouble(Call(kObjRunNumMethod, {dict.Arg(), Text("Count")})), 9);
}

TEST_F(ObjectCommands, ObjectsGoAsDispatchToVariantParametersAndComeBackAsTheSameObject) {
  Object dict, fso, empty, script;
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  ASSERT_TRUE(Create(fso, "Scripting.FileSystemObject"));
  StartScript(script);
  EXPECT_EQ(AsDouble(Call(kObjRunNumMethod, {script.Arg(), Text("Run"), Text("VT"), fso.Arg()})), VT_DISPATCH);
  Call(kObjRunMethod, {dict.Arg(), Text("Add"), Text("fso"), fso.Arg()});
  // An empty holder is a legal argument: it is stored as a null VT_UNKNOWN, as the checks below
  // show, and sets no error.
  Call(kObjRunMethod, {dict.Arg(), Text("Add"), Text("none"), empty.Arg()});
  ASSERT_EQ(LastError(), 0);
  VARIANT* none = VariantOf(Call(kObjGetProperty, {dict.Arg(), Text("Item"), Text("none")}));
  EXPECT_EQ(V_VT(none), VT_UNKNOWN);
  EXPECT_EQ(V_UNKNOWN(none), nullptr);
  // Object adopts the holder the command returned and releases it at the end of the test. Wrapping
  // the same holder twice would release it twice.
  Object back(ValueOf<ComObjectHolder*>(Call(kObjGetObjectProperty, {dict.Arg(), Text("Item"), Text("fso")})));
  EXPECT_EQ(AsInt(Call(kObjIsEqual, {back.Arg(), fso.Arg()})), 1);
  EXPECT_EQ(AsInt(Call(kObjIsEqual, {back.Arg(), dict.Arg()})), 0);
  // Two empty objects count as equal. The temporary Object lives until the whole statement ends,
  // so its holder is still there while the command runs.
  EXPECT_EQ(AsInt(Call(kObjIsEqual, {empty.Arg(), Object().Arg()})), 1);
  EXPECT_EQ(AsInt(Call(kObjIsEqual, {empty.Arg(), dict.Arg()})), 0);
}

TEST_F(ObjectCommands, ItemIsReadAndWrittenByKey) {
  Object dict;
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  // In an indexed property the last argument is the new value and those before it are the index.
  // The first write creates the key and the second replaces its value, which is why Count is still
  // 1 at the end.
  EXPECT_EQ(AsInt(Call(kObjSetProperty, {dict.Arg(), Text("Item"), Text("k"), Int(5)})), 1);
  EXPECT_EQ(AsDouble(Call(kObjGetNumProperty, {dict.Arg(), Text("Item"), Text("k")})), 5);
  EXPECT_EQ(AsInt(Call(kObjSetProperty, {dict.Arg(), Text("Item"), Text("k"), Text("五")})), 1);
  EXPECT_EQ(AsText(Call(kObjGetTextProperty, {dict.Arg(), Text("Item"), Text("k")})), "五");
  EXPECT_EQ(AsInt(Call(kObjRunBoolMethod, {dict.Arg(), Text("Exists"), Text("k")})), 1);
  EXPECT_EQ(AsDouble(Call(kObjGetNumProperty, {dict.Arg(), Text("Count")})), 1);
}

TEST_F(ObjectCommands, MethodsAnswerObjects) {
  Object fso, dom;
  ASSERT_TRUE(Create(fso, "Scripting.FileSystemObject"));
  Object folder(ValueOf<ComObjectHolder*>(Call(kObjRunObjectMethod, {fso.Arg(), Text("GetFolder"), Text("C:\\")})));
  ASSERT_EQ(LastError(), 0);
  ASSERT_NE(folder.get(), nullptr);
  EXPECT_EQ(AsText(Call(kObjGetTextProperty, {folder.Arg(), Text("Path")})), "C:\\");

  ASSERT_TRUE(Create(dom, "MSXML2.DOMDocument"));
  // The element's name is not ASCII, so this checks the text conversion on the way in, and
  // nodeName below checks it on the way out.
  EXPECT_EQ(AsInt(Call(kObjRunBoolMethod, {dom.Arg(), Text("loadXML"), Text("<根 a='1'/>")})), 1);
  Object root(ValueOf<ComObjectHolder*>(Call(kObjGetObjectProperty, {dom.Arg(), Text("documentElement")})));
  ASSERT_NE(root.get(), nullptr);
  EXPECT_EQ(AsText(Call(kObjGetTextProperty, {root.Arg(), Text("nodeName")})), "根");
}

// A loop binds its member once; the same name in another type, or in
// another mode, is bound anew.
TEST_F(ObjectCommands, EachCallReachesTheMemberOfItsOwnType) {
  kotest::TempDir dir;
  // Three files, so that the folder's Count differs from the 1 and 0 of the two dictionaries. Each
  // handle is closed at once, leaving empty files that TempDir can remove.
  for (const char* leaf : {"a", "b", "c"}) CloseHandle(CreateFileA(dir.Path(leaf).c_str(), GENERIC_WRITE, 0, nullptr,
                                                                    CREATE_NEW, 0, nullptr));
  Object fso, dict, other;
  ASSERT_TRUE(Create(fso, "Scripting.FileSystemObject"));
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  ASSERT_TRUE(Create(other, "Scripting.Dictionary"));
  Object folder(ValueOf<ComObjectHolder*>(Call(kObjRunObjectMethod, {fso.Arg(), Text("GetFolder"), Text(dir.Path().c_str())})));
  Object files(ValueOf<ComObjectHolder*>(Call(kObjGetObjectProperty, {folder.Arg(), Text("Files")})));
  ASSERT_NE(files.get(), nullptr);
  Call(kObjRunMethod, {dict.Arg(), Text("Add"), Text("k"), Int(1)});
  // The second round asks the dictionaries again after the file collection was asked for the same
  // name; a binding kept by name alone would now reach the wrong member. The two dictionaries
  // share a type but not a count, so a binding must not hold on to the object either.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(AsDouble(Call(kObjGetNumProperty, {dict.Arg(), Text("Count")})), 1);
    EXPECT_EQ(AsDouble(Call(kObjGetNumProperty, {other.Arg(), Text("Count")})), 0);
    EXPECT_EQ(AsDouble(Call(kObjGetNumProperty, {files.Arg(), Text("Count")})), 3);
  }
  // Writing and reading Item alternate because they use one name in two call modes; the value 8
  // must arrive although a read came between the writes.
  EXPECT_EQ(AsInt(Call(kObjSetProperty, {dict.Arg(), Text("Item"), Text("k"), Int(7)})), 1);
  EXPECT_EQ(AsDouble(Call(kObjGetNumProperty, {dict.Arg(), Text("Item"), Text("k")})), 7);
  EXPECT_EQ(AsInt(Call(kObjSetProperty, {dict.Arg(), Text("Item"), Text("k"), Int(8)})), 1);
  EXPECT_EQ(AsDouble(Call(kObjGetNumProperty, {dict.Arg(), Text("Item"), Text("k")})), 8);
}

TEST_F(ObjectCommands, OmittedTrailingArgumentsAreNotPassed) {
  Object dict;
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  // Exists takes one argument. If the two omitted slots were passed on, the call would fail with
  // OBJERR_TOO_MANY_ARGS, as a second real argument does in the next test.
  Call(kObjRunBoolMethod, {dict.Arg(), Text("Exists"), Text("k"), Omitted(), Omitted()});
  EXPECT_EQ(LastError(), 0);
}

TEST_F(ObjectCommands, FailuresLeaveTheirCodeAndAnEmptyResult) {
  Object dict, empty;
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  // Two cases below need this entry: its text cannot be answered as a number, and its key makes
  // the second Add a duplicate.
  Call(kObjRunMethod, {dict.Arg(), Text("Add"), Text("a"), Text("not a number")});
  struct Case {
    const char* what;
    int command;
    std::vector<ValueSlot> args;
    int32_t error;
  } cases[] = {
      {"empty object", kObjGetTextProperty, {empty.Arg(), Text("Item")}, OBJERR_EMPTY},
      {"unknown name", kObjRunNumMethod, {dict.Arg(), Text("NoSuchMember")}, OBJERR_MEMBER_NOT_FOUND},
      {"one argument too many", kObjRunBoolMethod, {dict.Arg(), Text("Exists"), Text("a"), Text("b")},
       OBJERR_TOO_MANY_ARGS},
      {"answer of the wrong type", kObjGetNumProperty, {dict.Arg(), Text("Item"), Text("a")}, OBJERR_RESULT_TYPE},
      {"server refuses (duplicate key)", kObjRunNumMethod, {dict.Arg(), Text("Add"), Text("a"), Int(1)},
       OBJERR_EXCEPTION},
      {"an argument short", kObjRunMethod, {dict.Arg(), Text("Add"), Text("b")}, OBJERR_BAD_ARG_COUNT},
      {"a value the server cannot take", kObjSetProperty, {dict.Arg(), Text("CompareMode"), Text("abc")},
       OBJERR_TYPE_MISMATCH},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ValueSlot r = Call(c.command, c.args);
    EXPECT_EQ(LastError(), c.error);
    EXPECT_EQ(ErrorText(), ObjErrorText(c.error));
    // Reading eight bytes covers a number, a pointer and a bool alike, so one check proves the
    // result empty for every command in the table.
    EXPECT_EQ(ValueOf<int64_t>(r), 0);
  }
  EXPECT_EQ(AsInt(Call(kObjSetProperty, {empty.Arg(), Text("Item"), Text("k"), Int(1)})), 0);
  EXPECT_EQ(ErrorText(), "对象为空");
  // A call that succeeds clears the code and the text left by the failure before it.
  Call(kObjRunMethod, {dict.Arg(), Text("RemoveAll")});
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(ErrorText(), "");

  // Empty results of the object and variant types are values, not nulls.
  Object none(ValueOf<ComObjectHolder*>(Call(kObjGetObjectProperty, {empty.Arg(), Text("x")})));
  // The holder exists and only the object in it is null, so a program can go on using the result
  // as an empty object variable.
  ASSERT_NE(none.holder, nullptr);
  EXPECT_EQ(none.get(), nullptr);
  VARIANT* v = VariantOf(Call(kObjGetProperty, {empty.Arg(), Text("x")}));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(V_VT(v), VT_EMPTY);
}

TEST_F(ObjectCommands, EachThreadKeepsItsOwnError) {
  Object empty;
  Call(kObjRunMethod, {empty.Arg(), Text("x")});
  ASSERT_EQ(LastError(), OBJERR_EMPTY);
  // Both start at 1 so that the 0 expected in fresh has to come from the new thread.
  int32_t fresh = 1, after = 1;
  std::thread([&] {
    fresh = LastError();
    // OLE is initialised per thread; what the fixture did for the test's thread does not count
    // here.
    OleInitialize(nullptr);
    {
      // The inner block releases the dictionary before OleUninitialize, since a COM object must
      // not be released after its thread has shut COM down.
      Object dict;
      Create(dict, "Scripting.Dictionary");
      Call(kObjRunMethod, {dict.Arg(), Text("RemoveAll")});  // a binding the thread keeps to its end
      Call(kObjRunMethod, {dict.Arg(), Text("NoSuchMember")});
      after = LastError();
    }
    OleUninitialize();
  }).join();
  EXPECT_EQ(fresh, 0);
  EXPECT_EQ(after, OBJERR_MEMBER_NOT_FOUND);
  // The other thread ended with OBJERR_MEMBER_NOT_FOUND, and this thread still reads its own
  // earlier error.
  EXPECT_EQ(LastError(), OBJERR_EMPTY);
}

TEST_F(ObjectCommands, ObjectsAreMadeByProgramIdClassIdAndTypeLibrary) {
  kotest::TempDir dir;
  const std::string damaged = dir.Path("damaged.tlb");
  // The file exists and opens, so the failure has to come from loading it, unlike the row with a
  // missing path. The temporary stream closes at the end of this statement, so the bytes are on
  // disk before the command reads them.
  std::ofstream(damaged, std::ios::binary) << "MSFT but nothing of a type library after it";
  CLSID dictionaryId;
  ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(L"Scripting.Dictionary", &dictionaryId)));
  wchar_t wide[64];
  // The text of a GUID takes 38 characters with its braces, plus the terminator, so 64 is enough
  // here and for the narrow copy below.
  StringFromGUID2(dictionaryId, wide, 64);
  char braced[64];
  WideCharToMultiByte(CP_ACP, 0, wide, -1, braced, sizeof braced, nullptr, nullptr);
  struct Case {
    const char* what;
    const char* name;
    const char* file;
    bool made;
  } cases[] = {
      {"program id", "Scripting.Dictionary", nullptr, true},
      {"class id, file ignored", braced, "Z:\\no\\such.tlb", true},
      {"class in a type library", "Dictionary", "scrrun.dll", true},
      {"unknown program id", "No.Such.Server", nullptr, false},
      {"class text that is no id", "{not-a-guid}", nullptr, false},
      {"missing type library", "Dictionary", "Z:\\no\\such.tlb", false},
      {"damaged type library", "Dictionary", damaged.c_str(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object object;
    // A null file makes Create pass two arguments instead of three. The answer and kObjIsEmpty
    // must agree, and a made object must also accept Add, which shows that a working dictionary
    // was made and not just some object.
    EXPECT_EQ(Create(object, c.name, c.file), c.made);
    EXPECT_EQ(AsInt(Call(kObjIsEmpty, {object.Arg()})), c.made ? 0 : 1);
    if (c.made) {
      Call(kObjRunMethod, {object.Arg(), Text("Add"), Text("k"), Int(1)});
      EXPECT_EQ(LastError(), 0);
    }
  }
}

TEST_F(ObjectCommands, TheRunningObjectOfAClassIsAttached) {
  Object dict, attached, copy;
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  // An id chosen for the test. It need not be a registered class, because the lookup goes through
  // the table of running objects, where the next lines enter the dictionary under it.
  const CLSID kId = {0x6b1f3a52, 0x1c2d, 0x4e7f, {0x9a, 0x10, 0x3c, 0x55, 0x21, 0x7e, 0x40, 0x11}};
  DWORD cookie = 0;
  // A strong registration holds its own reference to the dictionary, so it has to be revoked with
  // the cookie or the object would outlive the test's variables.
  ASSERT_TRUE(SUCCEEDED(RegisterActiveObject(dict.get(), kId, ACTIVEOBJECT_STRONG, &cookie)));
  EXPECT_EQ(AsInt(Call(kObjGetObject, {attached.Arg(), Text("{6B1F3A52-1C2D-4E7F-9A10-3C55217E4011}")})), 1);
  EXPECT_EQ(AsInt(Call(kObjIsEqual, {attached.Arg(), dict.Arg()})), 1);
  RevokeActiveObject(cookie, nullptr);
  // The id differs from the registered one in its last digit. A lookup that fails answers 0 and
  // leaves the variable with the object it had, as the next line checks.
  EXPECT_EQ(AsInt(Call(kObjGetObject, {attached.Arg(), Text("{6B1F3A52-1C2D-4E7F-9A10-3C55217E4012}")})), 0);
  EXPECT_EQ(AsInt(Call(kObjIsEqual, {attached.Arg(), dict.Arg()})), 1);

  // The destination comes first. The copy must keep the object after attached is cleared, and the
  // interface queries below depend on that.
  Call(kObjCopy, {copy.Arg(), attached.Arg()});
  EXPECT_EQ(AsInt(Call(kObjIsEqual, {copy.Arg(), dict.Arg()})), 1);
  Call(kObjClear, {attached.Arg()});
  EXPECT_EQ(AsInt(Call(kObjIsEmpty, {attached.Arg()})), 1);
  Object iface;
  EXPECT_EQ(AsInt(Call(kQueryInterface, {iface.Arg(), copy.Arg(), Text("{00020400-0000-0000-C000-000000000046}")})), 1);
  EXPECT_EQ(AsInt(Call(kObjIsEqual, {iface.Arg(), dict.Arg()})), 1);
  // An interface id the dictionary does not have and a text that is no id are both answered with
  // 0.
  EXPECT_EQ(AsInt(Call(kQueryInterface, {iface.Arg(), copy.Arg(), Text("{00000000-1111-2222-3333-444444444444}")})), 0);
  EXPECT_EQ(AsInt(Call(kQueryInterface, {iface.Arg(), copy.Arg(), Text("not an id")})), 0);
}

// By-reference outputs, optional and variable argument lists on the test's
// own object.
class TestCallsObject : public ObjectCommands {
 protected:
  // The base SetUp runs first because it initialises OLE. The object then goes straight into the
  // holder, bypassing kObjCreateObject.
  void SetUp() override {
    ObjectCommands::SetUp();
    IUnknown* made = NewTestCallsObject();
    ASSERT_NE(made, nullptr);
    calls.holder->object = made;
  }
  Object calls;
};

TEST_F(TestCallsObject, OutputsReachOnlyTheVariablesPassedThemselves) {
  int32_t y = 0;
  // With the array flag the slot carries the address of the variable, and that is how a
  // by-reference output finds its way back: 21 doubled lands in y.
  Call(kObjRunMethod, {calls.Arg(), Text("Twice"), Int(21), Of(TYPE_INT | TYPE_ARRAY_FLAG, &y)});
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(y, 42);
  // A plain value in the place of an output is accepted; there is no variable to write to and it
  // is no error.
  Call(kObjRunMethod, {calls.Arg(), Text("Twice"), Int(5), Int(7)});
  EXPECT_EQ(LastError(), 0);

  int64_t wide = -1;
  Call(kObjRunMethod, {calls.Arg(), Text("Twice"), Int(-3), Of(TYPE_INT64 | TYPE_ARRAY_FLAG, &wide)});
  EXPECT_EQ(wide, -6);

  // Five bytes are two double-byte characters and the terminator, so the literals here rely on a
  // double-byte code page. The block comes from the helper allocator because the text is the
  // variable's own memory: the answer is one character longer and needs a bigger block than this
  // one.
  char* text = static_cast<char*>(HelperAlloc(5));
  std::memcpy(text, "名字", 5);
  Call(kObjRunMethod, {calls.Arg(), Text("Rename"), Of(TYPE_TEXT | TYPE_ARRAY_FLAG, &text)});
  EXPECT_EQ(LastError(), 0);
  EXPECT_STREQ(text, "名字!");

  // A variant variable without its VARIANT yet gets one.
  VARIANT* variant = nullptr;
  // The slot holds the address of the pointer, not of a VARIANT, so the command can store a newly
  // made one in it.
  Call(kObjRunMethod, {calls.Arg(), Text("Echo"), Of(TYPE_VARIANT | TYPE_ARRAY_FLAG, &variant)});
  EXPECT_EQ(LastError(), 0);
  ASSERT_NE(variant, nullptr);
  ASSERT_EQ(V_VT(variant), VT_BSTR);
  EXPECT_STREQ(V_BSTR(variant), L"\u56DE");
}

TEST_F(TestCallsObject, OptionalAndVariableArgumentLists) {
  // An omitted argument between two given ones keeps its place and arrives as VT_ERROR, the way
  // COM marks a missing optional parameter; only trailing ones are dropped. With a text in that
  // place the method sees VT_BSTR.
  EXPECT_EQ(AsDouble(Call(kObjRunNumMethod, {calls.Arg(), Text("Middle"), Int(1), Omitted(), Int(3)})),
            VT_ERROR | 0x10000);
  EXPECT_EQ(AsDouble(Call(kObjRunNumMethod, {calls.Arg(), Text("Middle"), Int(1), Text("b"), Int(3)})), VT_BSTR);
  // The variable list takes mixed types, and the text counts as a number too: 1 + 2 + 3 + 4 gives
  // the 10 read back through Total.
  Call(kObjRunMethod, {calls.Arg(), Text("Sum"), Int(1), Of(TYPE_INT64, int64_t{2}), Double(3), Text("4")});
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(AsDouble(Call(kObjRunNumMethod, {calls.Arg(), Text("Total")})), 10);
  // Twice has two parameters, so a fixed list still refuses a third argument even though Sum on
  // the same object takes four.
  Call(kObjRunMethod, {calls.Arg(), Text("Twice"), Int(1), Int(2), Int(3)});
  EXPECT_EQ(LastError(), OBJERR_TOO_MANY_ARGS);
  Call(kObjRunMethod, {calls.Arg(), Text("Fail")});
  EXPECT_EQ(LastError(), OBJERR_EXCEPTION);
}
}  // namespace
