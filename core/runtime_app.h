// CRuntimeApp: the one runtime application object of the process (theApp).
// It owns the loaded images, the window registry, the per-library and
// per-DLL-command tables and the state the program run needs.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app_member.h"
#include "background_music.h"
#include "byte_buffer.h"
#include "cstring.h"
#include "icmp_pinger.h"
#include "library_info.h"
#include "loaded_image.h"
#include "midi_player.h"
#include "run_module.h"
#include "afxwin.h"
#include "window_registry.h"

// The hidden owner window: owner of parentless windows in some cases, and
// the place where another thread hands the end of the program over.
class CHideOwnerWnd : public CWnd {
public:
  LRESULT OnEndProgram(WPARAM exitCode, LPARAM);
  LRESULT OnReleasePackages(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

constexpr UINT UWM_GET_WINDOW_OBJECT = 0x8002;
constexpr UINT UWM_END_PROGRAM = 0x83E7;
constexpr UINT UWM_RELEASE_PACKAGES = 0x83E8;  // a package that unloaded itself is released


class CRuntimeApp : public CWinApp {
public:
  CRuntimeApp();
  ~CRuntimeApp() override;

  BOOL InitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;

  // Program run (start-up entries).
  int RunImage(uint8_t* image, int size, const char* packageName);
  void CleanUpDllInstances();

  // Loader.
  uint8_t* LoadImage(uint8_t* image, int size, const char* packageName);
  int FindImageIndex(int instanceId) const;
  uint8_t* FindImageConstEnd(const void* address) const;
  uint32_t NextIdSerial() { return ++m_nextIdSerial; }

  // Packages.
  int IsPackageLoaded(const char* name) const;
  uint32_t ResolveImportedSub(int importNumber);
  int UnloadPackage(const char* name);
  void ReleasePendingPackages();

  // DLL commands.
  uint32_t BindDllCommand(int index);
  void ResetDirectDllCall();

  // Controls and type libraries registered for the run.
  int RegisterControl(const char* text, const char* file, int registering);
  void UnregisterControls();

  // Support libraries.
  int BindLibrary(const char* spec, int index, int force);
  void EnsureLibraryBound(int index);
  LibraryInfo* GetCoreLibraryInfo() const { return m_libInfos.empty() ? nullptr : m_libInfos[0]; }
  DataTypeInfo* GetDataTypeInfo(TypeCode type, LibraryInfo** library);

  // Requests.
  int HandleRequest(int code, int p1, int p2);
  uint8_t* FindUnitRecord(uint32_t windowId, uint32_t unitId, WindowRecord** window, uint32_t* recordId);
  uint32_t FindLiveUnit(uint32_t windowId, uint32_t unitId, bool required);
  int IsUnitWindow(HWND window) const;
  void OnUnitDestroyed(uint32_t windowId, uint32_t unitId);
  int ValueToInt(const ValueSlot* slot);
  int FileKind(uint32_t file) const;
  void CloseAllFiles();
  int MenuItemInfoOf(struct MenuItemInfo* info);
  int TypeIid(TypeCode type, void* buffer);
  void FreeArray(TypeCode elementType, int32_t* array);

  // Windows from templates, menus, properties and events.
  int CreateWindowAndUnits(WindowRecord* window, int modal, HWND parent);
  void ShowNewWindow(uint32_t windowId, WindowRecord* window);
  void ShowLoadedWindow(uint32_t windowId, int show);
  void LoadStartupWindow(uint32_t windowId);
  void RecreateUnit(uint32_t windowId, WindowRecord* window, int index);
  void RestoreUnitZOrder(WindowRecord* window, int index);
  int FindPreviousSibling(WindowRecord* window, int index);
  void RebuildMenu(WindowRecord* window);
  uint64_t GetUnitProperty(uint32_t windowId, uint32_t unitId, int index, int subField);
  void SetUnitProperty(uint32_t windowId, uint32_t unitId, int index, int subField, uint32_t low, uint32_t high);
  uint64_t GetObjectProperty(TypeCode type, void* object, int index, int subField);
  void SetObjectProperty(TypeCode type, void* object, int index, int subField, uint32_t low, uint32_t high);
  uint32_t FindEventHandler(uint32_t windowId, uint32_t unitId, int eventIndex, int argCount);
  int CallEventHandler(struct UnitEvent* event);
  int CallTypedEventHandler(struct UnitEventEx* event);

  // Idle work and message pumping.
  void AddIdleCallback(const struct IdleCallbackRecord& record);
  void RemoveIdleCallback(HWND window);
  void RemoveIdleCallbackAt(int index);
  void ClearIdleCallbacks();
  void RunIdleCallbacks();
  int PumpPendingMessages();
  bool HasLiveWindow() const;
  int RunMessageLoop(int mode);
  void GetAppIcons(HICON* large, HICON* small);

  // Fatal runtime errors end the process.
  [[noreturn]] void ReportRuntimeError(const char* message, int code, int windowId, int unitId);
  [[noreturn]] void ExitProgram(int exitCode);
  void Shutdown(int exitCode);
  void DestroyOpenWindows();

  // Starts the socket library (version 1.1) unless it runs already; a failed
  // start is tried again on the next call.
  void StartWinSock();

  // Background music and single MIDI sounds (background_music.cpp).
  void StopMidi();
  void ClearMusicState();
  void StartMusic(int repeat, int pause, CByteBuffer& data, std::vector<MusicItem> items);
  int PlayMidiSound(const void* bytes, int length, int loop);
  void RunMusic();  // the music thread's body

  // Program run state.
  int m_loadCount = 0;
  CDwordBuffer m_dllInstances;  // pairs {instance id, DllInstance address}
  int m_runDepth = 0;
  HANDLE m_heap = nullptr;

  // Set up by the first load.
  bool m_firstLoadDone = false;
  int m_programType = 0;
  int m_reservedWord = 0;
  uint32_t m_nextIdSerial = 0;
  CString m_runtimeDir;  // ends with a backslash
  CString m_exeDir;      // no trailing backslash
  CString m_exeName;
  bool m_oleInitialized = false;
  // The socket library for the host-name commands, started once
  // (StartWinSock) and cleaned up at shut-down; the pinger keeps its own.
  int m_winSockStarted = 0;
  CIcmpPinger m_pinger;
  CHideOwnerWnd m_hideOwner;
  HICON m_hIconLarge = nullptr;
  HICON m_hIconSmall = nullptr;
  bool m_iconsLoaded = false;
  CRunModule m_mp3Module;     // "mp3.run"
  uint32_t m_mp3Player = 0;   // its current player (mp3_player_services.h); 0 = none
  CRunModule m_odbcModule;    // "odbcdb.run"
  CRunModule m_cominfModule;  // "cominf.run"
  DWORD m_mainThreadId = 0;

  std::vector<std::unique_ptr<LoadedImage>> m_images;
  std::vector<CString> m_importNames;
  std::vector<uint32_t> m_importAddresses;
  std::map<std::string, uint32_t> m_exports;  // "PACKAGE.sub" -> address
  std::vector<const LoadedImage*> m_pendingPackageReleases;  // unloaded from their own code, released later

  // Per DLL command.
  std::vector<const char*> m_dllFileNames;
  std::vector<const char*> m_dllFuncNames;
  std::vector<HMODULE> m_dllModules;
  std::vector<uint32_t> m_dllAddresses;
  HMODULE m_directDllModule = nullptr;  // one-call redirection
  CString m_directDllFunc;
  CString m_dllSearchDir;
  // The DLLs named to the redirection command, oldest first (at most 20),
  // with their full paths; loaded until shut-down.
  std::vector<HMODULE> m_extraDllModules;
  std::vector<CString> m_extraDllPaths;
  // One entry per registration made for the run: its text and its file.
  std::vector<CString> m_regControlGuids;
  std::vector<CString> m_regControlFiles;

  // Per support library (index = library number).
  std::vector<LibraryInfo*> m_libInfos;
  std::vector<uint32_t> m_libWrapperData;
  std::vector<CommandFn*> m_libCommandTables;
  std::vector<HMODULE> m_libModules;
  std::vector<CString> m_libSpecs;

  CWindowRegistry m_windows;
  // The process's open databases (the database layer's CDbManager);
  // destroyed with the application object, which closes them.
  std::unique_ptr<CAppMember> m_databases;

  int m_eventLock = 0;
  int m_creatingModal = 0;
  int m_ignoreUnitDestroyed = 0;
  uint32_t m_modalWindowId = 0;
  uint32_t m_eventWindowId = 0;
  uint32_t m_eventUnitId = 0;
  CDwordBuffer m_files;       // registered file objects
  CByteBuffer m_fileKinds;    // their kinds, one byte each
  CDwordBuffer m_pictures;    // registered picture records
  // Idle callbacks in registration order: window, function (one argument,
  // removed by the caller), its argument.
  CDwordBuffer m_idleHwnds;
  CDwordBuffer m_idleFuncs;
  CDwordBuffer m_idleData;
  CDwordBuffer m_idleDoneWindows;  // windows that declined more idle calls this period
  bool m_frameworkIdle = true;
  DWORD m_idleStartTick = 0;

  uint32_t m_errorHandler = 0;
  int m_loopRunning = 0;
  int m_shuttingDown = 0;   // 1 once shut-down began on the user-interface thread
  // The process is ending: the application object is being destroyed (the
  // framework's per-thread state may be gone already), and, when the library
  // is being detached, the loader lock is held and other modules may already
  // be detached.
  bool m_processEnding = false;
  bool m_inDllDetach = false;

  // The music list and its thread; declared before the player, whose
  // stream's close wakes the thread.
  CByteBuffer m_musicData;
  std::vector<MusicItem> m_musicItems;
  int m_musicRepeat = 0;
  int m_musicPause = 0;  // tenths of a second between pieces
  std::atomic<int> m_musicState{kMusicStopped};
  std::mutex m_musicLock;  // m_musicEvent against its close
  HANDLE m_musicEvent = nullptr;
  HANDLE m_musicThread = nullptr;
  CMidiPlayer m_midiPlayer{[this] { WakeMusicThread(); }};

private:
  void WakeMusicThread();
  bool MusicGoesOn() const;
  bool WaitMusic(DWORD ms);
  void FirstLoadSetUp(const struct ProgramImageHeader& header);
  void ProcessTemplates(CWindowRegistry& fresh, LoadedImage& image, const struct Reloc1Lists& reloc1);
  void CreateHideOwner();
  int FindPackage(const char* name) const;
  void ReleasePackage(int index);
  void ReleaseOrDefer(int index);
  void ReleasePackageWindows(const LoadedImage& image);
  void ReleasePackageImports(const LoadedImage& image);
  void ReleasePackageExports(const LoadedImage& image);
  void ReleasePackageDllCommands(const LoadedImage& image);
  void ReleasePackageLibraries(const LoadedImage& image);
};

extern CRuntimeApp theApp;

// The per-library command tables as compiled code and the helper thunks index
// them: entry 0 is the CoreCommandTable.
extern "C" CommandFn** LibraryCommandTables;

HMODULE RuntimeModule();
