// File and directory routines several commands share, and running a console
// program with its output captured.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "byte_buffer.h"
#include "directory_tree.h"
#include "cstring.h"

class CFile;
class CFileException;

int FileExists(const char* path);
int ReadExact(CFile& file, void* buffer, int n);
void WriteOrZeroFillRaw(CFile& file, const void* data, int n);
int WriteOrZeroFill(CFile& file, const void* data, int n);
int IsShareConflict(const CFileException* e);
void ShareConflictBackoff();
void ListDirectory(std::vector<CString>& paths, std::vector<uint8_t>& isDirectory, const char* directory);
int IsWaveData(const void* bytes, int length);

int DrainPipe(HANDLE pipe, CByteBuffer& buffer);
int RunConsoleProgram(const char* commandLine, CString* output, CString* errors, int* exitCode);
