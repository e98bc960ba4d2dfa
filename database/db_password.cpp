// Changing the password of an open database: the main and auxiliary files
// are re-enciphered under the new key, the main file's verifier with them,
// and the plain magic is written last.
//
// A change never leaves a file half under each key: every chunk's old bytes
// are kept until it is written, and on any failure the chunks already done
// are turned back to the old key (the failed chunk gets its old bytes back),
// then a main file already done is turned back too. The old password then
// still opens the database. Only a failure of the way back itself (the disk
// gone) can leave a mixed file; that is answered like any other failure.
#include <cstring>
#include <vector>

#include "db_locks.h"
#include "db_main_file.h"
#include "db_table.h"

namespace {
constexpr int kChunk = 10240;
DbRecipherWriteHook g_writeHook = nullptr;

void WriteChunk(CCipherFile& file, DWORD at, const uint8_t* bytes, int n) {
  const int allowed = g_writeHook ? g_writeHook(file, at, n) : -1;
  if (allowed >= 0 && allowed < n) {
    if (allowed > 0) file.CFile::Write(bytes, allowed);
    AfxThrowFileException(CFileException::diskFull);
  }
  file.CFile::Write(bytes, n);
}

// Puts plain header bytes (verifier) into a plain chunk starting at `at`.
void PatchPlain(uint8_t* bytes, DWORD at, int n, const uint8_t* patch, int patchAt, int patchLen) {
  for (int i = 0; i < patchLen; ++i) {
    const int64_t p = int64_t{patchAt} + i - at;
    if (p >= 0 && p < n) bytes[p] = patch[i];
  }
}

struct Recipher {
  CCipherFile& file;
  const CCipherFile& from;
  const CCipherFile& to;
  const uint8_t* patch = nullptr;  // plain bytes that replace the file's at patchAt
  int patchAt = 0;
  int patchLen = 0;

  // Re-enciphers [start, end); on failure *failedAt is where it stopped
  // (the failed chunk restored when possible). 0 or a code.
  int Run(DWORD start, DWORD end, DWORD* doneTo) {
    std::vector<uint8_t> chunk(kChunk), saved(kChunk);
    DWORD at = start;
    *doneTo = start;
    int n = 0;
    try {
      while (at < end) {
        n = end - at < static_cast<DWORD>(kChunk) ? static_cast<int>(end - at) : kChunk;
        file.Seek(static_cast<LONG>(at), CFile::begin);
        if (file.CFile::Read(chunk.data(), n) != static_cast<UINT>(n)) return DBERR_PASSWORD_UPDATE;
        std::memcpy(saved.data(), chunk.data(), n);
        from.CryptRange(at, chunk.data(), n, true);  // XOR: deciphers
        if (patch) PatchPlain(chunk.data(), at, n, patch, patchAt, patchLen);
        to.CryptRange(at, chunk.data(), n, true);
        file.Seek(static_cast<LONG>(at), CFile::begin);
        try {
          WriteChunk(file, at, chunk.data(), n);
        } catch (...) {
          // The chunk may be half written: its old bytes go back.
          try {
            file.Seek(static_cast<LONG>(at), CFile::begin);
            file.CFile::Write(saved.data(), n);
          } catch (...) {
            EndAccess(0);
          }
          throw;
        }
        at += n;
        *doneTo = at;
      }
    } catch (...) {
      EndAccess(0);
      return DBERR_PASSWORD_UPDATE;
    }
    return 0;
  }
};

// Re-enciphers the whole file from its start offset; on failure the part
// done goes back under the old key. The keys of the file object change only
// on success.
int RecipherFile(CCipherFile& file, const CCipherFile& oldKeys, const CCipherFile& newKeys,
                 const uint8_t* newPlain, const uint8_t* oldPlain, int patchAt, int patchLen) {
  DWORD end = 0;
  try {
    end = file.GetLength();
  } catch (...) {
    EndAccess(0);
    return DBERR_PASSWORD_UPDATE;
  }
  const DWORD start = static_cast<DWORD>(oldKeys.GetStartOffset());
  if (end <= start) return 0;
  Recipher forward{file, oldKeys, newKeys, newPlain, patchAt, patchLen};
  DWORD done = start;
  int rc = forward.Run(start, end, &done);
  if (rc == 0) return 0;
  Recipher back{file, newKeys, oldKeys, oldPlain, patchAt, patchLen};
  DWORD ignored;
  back.Run(start, done, &ignored);
  return rc;
}

// Turns a file that was fully re-enciphered back under its old key.
void RestoreFile(CCipherFile& file, const CCipherFile& oldKeys, const CCipherFile& newKeys, const uint8_t* oldPlain,
                 int patchAt, int patchLen) {
  RecipherFile(file, newKeys, oldKeys, oldPlain, nullptr, patchAt, patchLen);
}

bool SameKeys(const CCipherFile& a, const CCipherFile& b) { return a.GetWriteKey() == b.GetWriteKey(); }
}  // namespace

// The verifier travels inside the main file's re-encipherment (it lies in the
// first chunk), so header and data change under one key together.
static int ApplyKeys(CCipherFile& main, CCipherFile* aux, const CCipherFile& newKeys, const char* newMagic) {
  CCipherFile oldMain, oldAux;
  oldMain.AssignKey(main);
  if (aux) oldAux.AssignKey(*aux);
  uint8_t oldVerifier[kDbVerifierSize];
  uint8_t newVerifier[kDbVerifierSize] = {};
  try {
    main.Seek(kDbVerifierOffset, CFile::begin);
    if (main.Read(oldVerifier, kDbVerifierSize) != kDbVerifierSize) return DBERR_PASSWORD_UPDATE;
  } catch (...) {
    EndAccess(0);
    return DBERR_PASSWORD_UPDATE;
  }
  if (newKeys.GetWriteKey().IsSet()) std::memcpy(newVerifier, newKeys.GetWriteKey().digest, 32);
  char oldMagic[4];
  try {
    main.Seek(0, CFile::begin);
    if (main.CFile::Read(oldMagic, 4) != 4) return DBERR_PASSWORD_UPDATE;
  } catch (...) {
    EndAccess(0);
    return DBERR_PASSWORD_UPDATE;
  }

  if (!SameKeys(main, newKeys)) {
    if (int rc = RecipherFile(main, oldMain, newKeys, newVerifier, oldVerifier, kDbVerifierOffset, kDbVerifierSize))
      return rc;
  } else {
    // Same key: only the header's verifier is rewritten.
    int rc = RunDbAccess(DBERR_PASSWORD_UPDATE, [&] {
      main.Seek(kDbVerifierOffset, CFile::begin);
      main.Write(newVerifier, kDbVerifierSize);
      return 0;
    });
    if (rc) return rc;
  }
  if (aux && !SameKeys(*aux, newKeys)) {
    if (int rc = RecipherFile(*aux, oldAux, newKeys, nullptr, nullptr, 0, 0)) {
      if (!SameKeys(main, newKeys)) RestoreFile(main, oldMain, newKeys, oldVerifier, kDbVerifierOffset, kDbVerifierSize);
      return rc;
    }
    aux->AssignKey(newKeys);
  }
  int rc = RunDbAccess(DBERR_PASSWORD_UPDATE, [&] {
    main.Seek(0, CFile::begin);
    main.CFile::Write(newMagic, 4);
    return 0;
  });
  if (rc) {
    // Back to the old key everywhere, old magic included.
    if (aux && !SameKeys(*aux, oldAux)) {
      RestoreFile(*aux, oldAux, newKeys, nullptr, 0, 0);
      aux->AssignKey(oldAux);
    }
    RestoreFile(main, oldMain, newKeys, oldVerifier, kDbVerifierOffset, kDbVerifierSize);
    RunDbAccess(0, [&] {
      main.Seek(0, CFile::begin);
      main.CFile::Write(oldMagic, 4);
      return 0;
    });
    return rc;
  }
  main.AssignKey(newKeys);
  return 0;
}

void SetDbRecipherWriteHook(DbRecipherWriteHook hook) { g_writeHook = hook; }

// Re-enciphering writes the main file directly: what waits is written and
// the hold let go first, and taken again after (callers are inside a bulk
// bracket, so the file is held on either side).
int CDbTable::RecipherMain(const CCipherFile& newKeys, const char* magic) {
  int rc = m_file->Release() ? static_cast<int>(DBERR_PASSWORD_UPDATE) : 0;
  if (rc == 0) rc = ApplyKeys(*m_file, m_auxFile, newKeys, magic);
  if (rc == 0) std::memcpy(m_header.magic, magic, 4);
  m_file->Hold();
  return rc;
}

int CDbTable::ChangePassword(const char* password) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (password && std::strcmp(password, "?") == 0) return DBERR_BAD_PASSWORD_TEXT;
  int rc = BeginBulk();
  if (rc) return rc;
  CCipherFile newKeys(password, m_file->GetStartOffset());
  const bool set = password && password[0];
  rc = RecipherMain(newKeys, set ? "KCDB" : "KVDB");
  EndBulk();
  return rc;
}

int CDbTable::CopyPasswordFrom(const CDbTable& source) {
  if (m_file == nullptr || source.m_file == nullptr) return DBERR_NOT_OPEN;
  int rc = BeginBulk();
  if (rc) return rc;
  CCipherFile newKeys;
  newKeys.AssignKey(*source.m_file);
  const bool set = source.m_file->IsEncrypted() != 0;
  rc = RecipherMain(newKeys, set ? "KCDB" : "KVDB");
  EndBulk();
  return rc;
}
