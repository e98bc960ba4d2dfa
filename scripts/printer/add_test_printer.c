/* Adds the test printer to the Wine prefix: Wine's PostScript driver with the
   given PPD, printing into the given file, made the default printer.
   Usage: add_test_printer.exe NAME PPD PORTFILE (Windows paths). The port
   must already be listed under the Ports key. Exit code 0 on success. */
#include <windows.h>
#include <stdio.h>
#include <winspool.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const char* name = argv[1];
  char dir[MAX_PATH];
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(NULL, NULL, 1, (BYTE*)dir, sizeof dir, &needed)) return 3;
  /* The PostScript driver looks for its data file in the version-3 folder. */
  char versioned[MAX_PATH], ppd[MAX_PATH];
  snprintf(versioned, sizeof versioned, "%s\\3", dir);
  CreateDirectoryA(versioned, NULL);
  snprintf(ppd, sizeof ppd, "%s\\kovert.ppd", versioned);
  if (!CopyFileA(argv[2], ppd, FALSE)) return 4;

  HANDLE old = NULL;
  if (OpenPrinterA((char*)name, &old, NULL)) {
    DeletePrinter(old);
    ClosePrinter(old);
  }
  DRIVER_INFO_3A driver = {0};
  driver.cVersion = 3;
  driver.pName = (char*)"Kovert PostScript";
  driver.pEnvironment = NULL;
  driver.pDriverPath = (char*)"wineps.drv";
  driver.pDataFile = ppd;
  driver.pConfigFile = (char*)"wineps.drv";
  if (!AddPrinterDriverExA(NULL, 3, (BYTE*)&driver, APD_COPY_NEW_FILES) &&
      GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
    return 5;

  PRINTER_INFO_2A info = {0};
  info.pPrinterName = (char*)name;
  info.pPortName = argv[3];
  info.pDriverName = driver.pName;
  info.pPrintProcessor = (char*)"WinPrint";
  info.pDatatype = (char*)"RAW";
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE printer = AddPrinterA(NULL, 2, (BYTE*)&info);
  if (!printer) return 6;
  ClosePrinter(printer);
  return SetDefaultPrinterA(name) ? 0 : 7;
}
