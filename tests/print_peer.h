// The test printer as a peer: the prefix's default printer prints PostScript
// into its port file (scripts/wine-prefix.sh). A test empties the file,
// prints, then reads the finished job: its pages counted by their "%%Page:"
// comments, turned by Ghostscript into 300-dpi PNG pages (in the test output
// folder, to look at and to probe) and into text.
#pragma once
#include <windows.h>
// The spooler names one of its functions as the core names the printer's
// property table; the function goes by another name here, so that printer
// tests can include both.
#define PrinterProperties SpoolerPrinterProperties
#include <winspool.h>
#undef PrinterProperties

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host_processes.h"
#include "picture_loading.h"
#include "screenshot.h"

namespace kotest {
inline std::string DefaultPrinterName() {
  char name[256];
  DWORD size = sizeof name;
  return GetDefaultPrinterA(name, &size) ? name : "";
}

// The port of the default printer: a file path (drive Z:); "" without one.
inline std::string TestPrinterPort() {
  std::string name = DefaultPrinterName();
  HANDLE printer = nullptr;
  if (name.empty() || !OpenPrinterA(name.data(), &printer, nullptr)) return "";
  DWORD needed = 0;
  GetPrinterA(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1);
  std::string port;
  if (needed && GetPrinterA(printer, 2, info.data(), needed, &needed))
    port = reinterpret_cast<PRINTER_INFO_2A*>(info.data())->pPortName;
  ClosePrinter(printer);
  return port;
}

// The host path of a Z: path.
inline std::string UnixPathOf(const std::string& windowsPath) {
  std::string path = windowsPath.size() > 2 && windowsPath[1] == ':' ? windowsPath.substr(2) : windowsPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// One finished job of the test printer.
class PrintedJob {
public:
  // Removes the last job, so that what is read afterwards is the next one.
  static void Forget() { DeleteFileA(TestPrinterPort().c_str()); }

  // The job now in the port file (or in the file a job printed to); empty
  // when none was written.
  static PrintedJob Read(const std::string& path = TestPrinterPort()) {
    PrintedJob job;
    job.path_ = path;
    std::ifstream in(job.path_, std::ios::binary);
    job.postScript_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return job;
  }

  bool Empty() const { return postScript_.empty(); }
  const std::string& PostScript() const { return postScript_; }

  int PageCount() const {
    int pages = 0;
    for (size_t at = postScript_.find("%%Page:"); at != std::string::npos; at = postScript_.find("%%Page:", at + 1))
      if (at == 0 || postScript_[at - 1] == '\n' || postScript_[at - 1] == '\r') ++pages;
    return pages;
  }

  // The job's text as Ghostscript reads it (GBK, as the test's own texts).
  std::string Text() const {
    std::string out = UnixPathOf(TestOutputDir()) + "/job-text.txt";
    Ghostscript("-sDEVICE=txtwrite -sOutputFile=" + out);
    std::ifstream in(HostPath(out), std::ios::binary);
    std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Ghostscript writes UTF-8; the tests compare with GBK texts.
    int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(wide, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), wide);
    int narrow = WideCharToMultiByte(936, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string gbk(narrow, '\0');
    WideCharToMultiByte(936, 0, w.data(), wide, gbk.data(), narrow, nullptr, nullptr);
    return gbk;
  }

  // Page `page` (from 1) at 300 dpi, written as <name>-<page>.png into the
  // test output folder; null when it cannot be made.
  std::unique_ptr<Picture, void (*)(Picture*)> Page(int page, const std::string& name) const {
    std::string out = UnixPathOf(TestOutputDir()) + "/" + name + "-" + std::to_string(page) + ".png";
    Ghostscript("-sDEVICE=png16m -r300 -dFirstPage=" + std::to_string(page) + " -dLastPage=" +
                std::to_string(page) + " -sOutputFile=" + out);
    return {LoadPictureFile(HostPath(out).c_str()), ReleasePicture};
  }

private:
  void Ghostscript(const std::string& device) const {
    RunHostShellWaiting("gs -q -dSAFER -dBATCH -dNOPAUSE " + device + " '" + UnixPathOf(path_) + "' >/dev/null 2>&1; echo done",
                        UnixPathOf(TestOutputDir()) + "/gs-status.txt");
  }
  std::string path_;
  std::string postScript_;
};

// The colour (0xRRGGBB) of a page's pixel; 0xFFFFFFFF outside the page.
inline uint32_t PagePixel(const Picture* page, int x, int y) {
  if (!page || x < 0 || y < 0 || x >= page->width || y >= page->height) return 0xFFFFFFFFu;
  const uint8_t* p = page->data + (static_cast<size_t>(y) * page->width + x) * 4;  // BGRA rows from the top
  return (p[2] << 16) | (p[1] << 8) | p[0];
}
}  // namespace kotest
