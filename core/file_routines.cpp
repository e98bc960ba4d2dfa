#include "file_routines.h"

#include <cstring>

#include "exceptions.h"
#include "file.h"

int FileExists(const char* path) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(path, &found);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FindClose(h);
  return 1;
}

int ReadExact(CFile& file, void* buffer, int n) {
  if (n <= 0) return 1;
  try {
    return file.Read(buffer, static_cast<UINT>(n)) == static_cast<UINT>(n) ? 1 : 0;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

void WriteOrZeroFillRaw(CFile& file, const void* data, int n) {
  if (n <= 0) return;
  if (data) {
    file.Write(data, static_cast<UINT>(n));
    return;
  }
  static const uint8_t zeros[1024] = {};
  while (n > 0) {
    int piece = n < 1024 ? n : 1024;
    file.Write(zeros, static_cast<UINT>(piece));
    n -= piece;
  }
}

int WriteOrZeroFill(CFile& file, const void* data, int n) {
  try {
    WriteOrZeroFillRaw(file, data, n);
    return 1;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

int IsShareConflict(const CFileException* e) {
  return e && (e->m_cause == CFileException::sharingViolation || e->m_cause == CFileException::lockViolation);
}

void ShareConflictBackoff() { Sleep(20 + GetTickCount() % 20); }

void ListDirectory(std::vector<CString>& paths, std::vector<uint8_t>& isDirectory, const char* directory) {
  paths.clear();
  isDirectory.clear();
  CString base(directory);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(base + "\\*.*", &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (found.cFileName[0] == '.') continue;
    paths.push_back(base + "\\" + found.cFileName);
    isDirectory.push_back((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0);
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

int IsWaveData(const void* bytes, int length) {
  auto* p = static_cast<const char*>(bytes);
  return length > 11 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0 ? 1 : 0;
}

int DrainPipe(HANDLE pipe, CByteBuffer& buffer) {
  DWORD available = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return 0;
  while (available > 0) {
    char piece[1024];
    DWORD got = 0;
    if (!ReadFile(pipe, piece, available < sizeof piece ? available : sizeof piece, &got, nullptr) || got == 0) return 0;
    buffer.Append(piece, static_cast<int>(got));
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return 0;
  }
  return 1;
}

namespace {
struct Pipe {
  HANDLE read = nullptr, write = nullptr;
  ~Pipe() {
    if (read) CloseHandle(read);
    if (write) CloseHandle(write);
  }
  bool Create(SECURITY_ATTRIBUTES& sa) {
    if (!CreatePipe(&read, &write, &sa, 0)) return false;
    // The child gets only the write end. A read end it held, or handed on to
    // a program of its own, would keep the pipe open after this side closes
    // its end: a writer left behind would then block on a full pipe instead
    // of failing.
    return SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0) != 0;
  }
  void CloseWrite() {
    if (write) CloseHandle(write);
    write = nullptr;
  }
};

CString TextOf(const CByteBuffer& buffer) {
  return buffer.GetSize() ? CString(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize()) : CString();
}
}  // namespace

int RunConsoleProgram(const char* commandLine, CString* output, CString* errors, int* exitCode) {
  if (output) output->Empty();
  if (errors) errors->Empty();
  if (exitCode) *exitCode = -1;
  if (!commandLine || !*commandLine) return 0;
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  Pipe out, err;
  if (output && !out.Create(sa)) return 0;
  if (errors && !err.Create(sa)) return 0;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  si.wShowWindow = SW_HIDE;
  si.hStdOutput = out.write;
  si.hStdError = err.write;
  PROCESS_INFORMATION pi = {};
  CString line(commandLine);
  BOOL started = CreateProcessA(nullptr, line.GetBuffer(line.GetLength()), nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &si, &pi);
  line.ReleaseBuffer();
  if (!started) return 0;
  out.CloseWrite();
  err.CloseWrite();
  CByteBuffer outBytes, errBytes;
  bool outOpen = out.read != nullptr, errOpen = err.read != nullptr, ended = false;
  // A pipe write completes only once its bytes are in the pipe, so the drain
  // after the program has ended reads all it wrote. The pipes are not waited
  // on to close: a program it started may hold the write ends for as long
  // as it runs.
  for (;;) {
    if (outOpen && !DrainPipe(out.read, outBytes)) outOpen = false;
    if (errOpen && !DrainPipe(err.read, errBytes)) errOpen = false;
    if (ended) break;
    ended = WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0;
  }
  if (output) *output = TextOf(outBytes);
  if (errors) {
    if (errors == output && !output->IsEmpty() && errBytes.GetSize()) {
      *errors += "\r\n";
      *errors += TextOf(errBytes);
    } else if (errors == output) {
      *errors += TextOf(errBytes);
    } else {
      *errors = TextOf(errBytes);
    }
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(pi.hProcess, &code)) code = 0;
  if (exitCode) *exitCode = static_cast<int>(code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return 1;
}
