// Table files, cell blocks and the clipboard's cell blocks come from outside
// (any file, any process's clipboard, a program's byte set), so every count
// and length a store reader takes from them is checked against the bytes the
// stream still holds before anything is allocated or the table is changed.
// Damage is the framework's archive exception with the general cause.
#pragma once
#include <cstdint>

class CArchive;

// The smallest cell store: four words, two shorts, a name length of 0 and a
// data length of 0.
constexpr int64_t kMinCellStoreBytes = 24;

// Damage read, or a provider that refused while a store was read or written.
[[noreturn]] void ThrowStoreFailure(const CArchive& ar);
// Throws unless 0 <= count and count bytes are still to come.
void RequireStoreBytes(const CArchive& ar, int64_t count);
// Throws unless rows x cols cell stores and `extra` bytes more can still come.
void RequireCellStores(const CArchive& ar, int32_t rows, int32_t cols, int64_t extra);
