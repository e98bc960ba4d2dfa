// CCipherFile: the file class of every database file. Bytes at or after the
// start offset are XORed with an RC4 keystream derived from the password, in
// 4096-byte blocks with a key of their own, so any position can be read or
// written without touching what lies before it. Without a password it is a
// plain CFile.
#pragma once
#include <cstddef>
#include <cstdint>

#include "file.h"

// RC4 state: the permutation and the two indexes.
struct CipherState {
  uint8_t s[256];
  uint8_t i;
  uint8_t j;
};
static_assert(sizeof(CipherState) == 258);
static_assert(offsetof(CipherState, i) == 256 && offsetof(CipherState, j) == 257);

// A password key: its verifier text and the RC4 state right after the key
// schedule over the password (never advanced in place). All zero = no key.
struct CipherKey {
  char digest[33];
  CipherState state;

  bool IsSet() const { return digest[0] != 0; }
  bool operator==(const CipherKey& other) const;
};
static_assert(sizeof(CipherKey) == 291);
static_assert(offsetof(CipherKey, state) == 33);

// RC4 primitives.
void SetCipherKey(const void* key, int length, CipherState* state);
void SkipCipherStream(int count, CipherState* state);
void XorCipherStream(void* buffer, int count, CipherState* state);

// The 32-character verifier of a password and a NUL. Compare verifiers with
// SameDbPasswordDigest (letter case does not count).
void DigestDbPassword(const void* text, int length, char output[33]);
bool SameDbPasswordDigest(const char* a, const char* b);

// The key of a password; all zero for null or empty.
void MakeCipherKey(const char* password, CipherKey* key);

class CCipherFile : public CFile {
public:
  static constexpr int kBlockSize = 4096;

  explicit CCipherFile(const char* password = nullptr, int startOffset = 0);
  ~CCipherFile() override;

  void SetPassword(const char* password, int startOffset);
  int ChangePassword(const char* password);        // 1 success, 0 failure
  int CopyKeyFrom(const CCipherFile& other);       // 1 success, 0 failure
  void AssignKey(const CCipherFile& other);        // takes offset and keys, no file change
  CString GetDigest() const;                       // "" without a key
  int IsEncrypted() const { return m_readKey.IsSet() ? 1 : 0; }
  int GetStartOffset() const { return m_startOffset; }
  const CipherKey& GetReadKey() const { return m_readKey; }
  const CipherKey& GetWriteKey() const { return m_writeKey; }

  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;

  // Re-enciphers the bytes from the start offset on under a new key.
  int Rekey(const CipherKey& newKey);

  // XORs the keystream of file position `position` over the buffer.
  void CryptRange(DWORD position, void* buffer, int count, bool useReadKey) const;

private:
  int m_startOffset = 0;
  CipherKey m_readKey{};
  CipherKey m_writeKey{};
};
