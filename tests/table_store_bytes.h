// Helpers of the table tests: the bytes a store writes, and a loading archive
// over given bytes, both through the framework's memory file.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "archive.h"
#include "exceptions.h"
#include "mem_file.h"

namespace kotest {
using Bytes = std::vector<uint8_t>;

// What `write` stores through an archive.
inline Bytes StoredBytes(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  Bytes out(file.GetLength());
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

// Runs `read` over the bytes; answers the cause of the archive exception it
// raised, or -1 when it raised none (other exceptions fail the test).
inline int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  try {
    read(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    ar.Abort();
    return cause;
  }
  return -1;
}

inline void Put32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

inline void Append32(Bytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
}  // namespace kotest
