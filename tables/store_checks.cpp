/*
 * Checks counts read from a store against the bytes left in the archive and throws an archive
 * exception naming the file when they cannot fit.
 */
#include "store_checks.h"

#include "archive.h"
#include "exceptions.h"

void ThrowStoreFailure(const CArchive& ar) {
  AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

void RequireStoreBytes(const CArchive& ar, int64_t count) {
  if (count < 0 || count > static_cast<int64_t>(ar.GetAvailable())) ThrowStoreFailure(ar);
}

void RequireCellStores(const CArchive& ar, int32_t rows, int32_t cols, int64_t extra) {
  if (rows < 0 || cols < 0) ThrowStoreFailure(ar);
  const int64_t available = ar.GetAvailable();
  const int64_t cells = static_cast<int64_t>(rows) * cols;
  // Dividing first keeps the product below from overflowing: 240 bytes left allow 10 cells, so 11
  // throw here.
  if (cells > available / kMinCellStoreBytes) ThrowStoreFailure(ar);
  RequireStoreBytes(ar, cells * kMinCellStoreBytes + extra);
}
