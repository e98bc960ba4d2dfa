// The cipher file: RC4 per 4096-byte block of the file. The byte at file
// position p (p at or after the start offset) is XORed with byte 36 + p % 4096
// of the keystream of its block key; the block key of block k is
// {w, the 32 verifier characters, w ^ k}, w being keystream bytes 4k..4k+3 of
// the password's own RC4 stream. Files written here must be read by any other
// build, so this must stay bit for bit as it is.
#include "cipher_file.h"

#include <cstring>
#include <vector>

#include "byte_buffer.h"
#include "md5.h"

namespace {
// The starting permutation of every key schedule, filled once.
uint8_t g_identity[256];
// Goes to 1 only after all 256 entries are stored. Threads that arrive before that each fill the
// table with the same values.
volatile LONG g_identityReady = 0;

void FillIdentity() {
  if (g_identityReady) return;
  for (int n = 0; n < 256; ++n) g_identity[n] = uint8_t(n);
  InterlockedExchange(&g_identityReady, 1);
}

// Writes through a volatile pointer, so the stores are kept even though the memory is about to go
// out of use.
void Wipe(void* p, size_t n) {
  volatile uint8_t* bytes = static_cast<volatile uint8_t*>(p);
  while (n--) *bytes++ = 0;
}

// Need not be a multiple of 4096, since CryptRange starts at any position.
constexpr int kRekeyChunk = 10240;
}  // namespace

// Comparing raw bytes works because the struct has only byte members, hence no padding, and
// MakeCipherKey zeroes it before filling it.
bool CipherKey::operator==(const CipherKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }

void SetCipherKey(const void* key, int length, CipherState* state) {
  FillIdentity();
  std::memcpy(state->s, g_identity, 256);
  state->i = 0;
  state->j = 0;
  // Without key bytes the state stays the plain identity permutation; this also keeps n % length
  // from dividing by zero.
  if (length < 1) return;
  const uint8_t* k = static_cast<const uint8_t*>(key);
  uint8_t* s = state->s;
  uint8_t j = 0;
  for (int n = 0; n < 256; ++n) {
    j = uint8_t(j + s[n] + k[n % length]);
    uint8_t t = s[n];
    s[n] = s[j];
    s[j] = t;
  }
}

// Advances the state as XorCipherStream does but yields no output. The swaps are still needed, as
// later keystream bytes depend on them.
void SkipCipherStream(int count, CipherState* state) {
  uint8_t* s = state->s;
  uint8_t i = state->i, j = state->j;
  for (; count > 0; --count) {
    i = uint8_t(i + 1);
    j = uint8_t(j + s[i]);
    uint8_t t = s[i];
    s[i] = s[j];
    s[j] = t;
  }
  state->i = i;
  state->j = j;
}

void XorCipherStream(void* buffer, int count, CipherState* state) {
  uint8_t* b = static_cast<uint8_t*>(buffer);
  uint8_t* s = state->s;
  uint8_t i = state->i, j = state->j;
  for (int n = 0; n < count; ++n) {
    i = uint8_t(i + 1);
    j = uint8_t(j + s[i]);
    uint8_t t = s[i];
    s[i] = s[j];
    s[j] = t;
    b[n] ^= s[uint8_t(s[i] + s[j])];
  }
  // Storing the indexes lets the next call continue the stream where this one stopped.
  state->i = i;
  state->j = j;
}

// Swapping the digits of each pair and then reversing the whole text leaves the MD5 bytes in
// reverse order with their digits in normal order: "0123...ef" becomes "ef...2301".
void DigestDbPassword(const void* text, int length, char output[33]) {
  char hex[33];
  ComputeMd5Hex(text, length, hex);
  for (int n = 0; n < 32; n += 2) {
    char t = hex[n];
    hex[n] = hex[n + 1];
    hex[n + 1] = t;
  }
  for (int n = 0; n < 32; ++n) output[n] = hex[31 - n];
  output[32] = 0;
}

bool SameDbPasswordDigest(const char* a, const char* b) {
  for (int n = 0; n < 32; ++n) {
    char x = a[n], y = b[n];
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
    // Both texts ended together, so nothing after the NUL is read.
    if (!x) return true;
  }
  return true;
}

void MakeCipherKey(const char* password, CipherKey* key) {
  std::memset(key, 0, sizeof *key);
  if (!password || !*password) return;
  int length = int(std::strlen(password));
  DigestDbPassword(password, length, key->digest);
  SetCipherKey(password, length, &key->state);
}

CCipherFile::CCipherFile(const char* password, int startOffset) { SetPassword(password, startOffset); }

CCipherFile::~CCipherFile() {
  Wipe(&m_readKey, sizeof m_readKey);
  Wipe(&m_writeKey, sizeof m_writeKey);
}

// Changes only the keys in memory; the file's bytes stay as they are, unlike with ChangePassword.
void CCipherFile::SetPassword(const char* password, int startOffset) {
  m_startOffset = startOffset < 0 ? 0 : startOffset;
  MakeCipherKey(password, &m_readKey);
  m_writeKey = m_readKey;
}

int CCipherFile::ChangePassword(const char* password) {
  CipherKey key;
  MakeCipherKey(password, &key);
  int ok = Rekey(key);
  Wipe(&key, sizeof key);
  return ok;
}

// Re-enciphers this file under the other file's write key; this file keeps its own start offset.
int CCipherFile::CopyKeyFrom(const CCipherFile& other) { return Rekey(other.m_writeKey); }

void CCipherFile::AssignKey(const CCipherFile& other) {
  m_startOffset = other.m_startOffset;
  m_readKey = other.m_readKey;
  m_writeKey = other.m_writeKey;
}

CString CCipherFile::GetDigest() const { return m_readKey.IsSet() ? CString(m_readKey.digest, 32) : CString(); }

// XOR is its own inverse, so the same call enciphers and deciphers.
void CCipherFile::CryptRange(DWORD position, void* buffer, int count, bool useReadKey) const {
  const CipherKey& key = useReadKey ? m_readKey : m_writeKey;
  if (!key.IsSet() || count <= 0) return;
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  DWORD start = DWORD(m_startOffset);
  // Bytes before the start offset stay plain: with offset 100, position 90 and count 30, ten bytes
  // are passed over and twenty are processed from position 100.
  if (position < start) {
    DWORD below = start - position;
    if (DWORD(count) <= below) return;
    bytes += below;
    count -= int(below);
    position = start;
  }

  // Works on a copy, because each call must begin at the start of the password's stream.
  CipherState work = key.state;
  DWORD block = position / kBlockSize;
  int rest = int(position % kBlockSize);
  // The block words: keystream bytes 4k..4k+3 belong to block k.
  SkipCipherStream(int(4 * block), &work);  // a 32-bit position gives at most 2^20 blocks
  // Two extra words cover a partial block at either end: 4098 bytes starting at rest 4095 touch
  // three blocks, 1 + 2. The buffer is zeroed so that XOR leaves the bare keystream in it.
  int words = count / kBlockSize + 2;
  std::vector<uint8_t> stream(size_t(words) * 4, 0);
  XorCipherStream(stream.data(), words * 4, &work);

  for (int k = 0; count > 0; ++k, ++block) {
    uint32_t w = uint32_t(stream[4 * k]) | uint32_t(stream[4 * k + 1]) << 8 | uint32_t(stream[4 * k + 2]) << 16 |
                 uint32_t(stream[4 * k + 3]) << 24;
    uint32_t wn = w ^ uint32_t(block);
    uint8_t blockKey[40];
    for (int n = 0; n < 4; ++n) {
      blockKey[n] = uint8_t(w >> (8 * n));
      blockKey[36 + n] = uint8_t(wn >> (8 * n));
    }
    std::memcpy(blockKey + 4, key.digest, 32);
    SetCipherKey(blockKey, 40, &work);
    SkipCipherStream(36 + rest, &work);
    // Position 5000 with count 4000 gives block 1 and rest 904, so 3192 bytes are taken here and
    // 808 from block 2.
    int take = kBlockSize - rest < count ? kBlockSize - rest : count;
    XorCipherStream(bytes, take, &work);
    bytes += take;
    count -= take;
    rest = 0;
    Wipe(blockKey, sizeof blockKey);
  }
  Wipe(&work, sizeof work);
  Wipe(stream.data(), stream.size());
}

UINT CCipherFile::Read(void* buffer, UINT count) {
  if (!m_readKey.IsSet()) return CFile::Read(buffer, count);
  // Taken before the read moves the file position, since the keystream depends on where the bytes
  // began.
  DWORD position = GetPosition();
  UINT got = CFile::Read(buffer, count);
  if (got > 0) CryptRange(position, buffer, int(got), true);
  return got;
}

void CCipherFile::Write(const void* buffer, UINT count) {
  if (!m_writeKey.IsSet()) {
    CFile::Write(buffer, count);
    return;
  }
  if (count == 0) return;
  // The caller's buffer is const, so the enciphering is done on a copy.
  CByteBuffer copy;
  if (!copy.Append(buffer, int(count))) AfxThrowMemoryException();
  CryptRange(GetPosition(), copy.GetData(), int(count), false);
  CFile::Write(copy.GetData(), count);
}

// While the two keys differ, Read deciphers with the old one and Write enciphers with the new one,
// so copying each chunk onto itself converts it. An unset key on either side means plain bytes
// there.
int CCipherFile::Rekey(const CipherKey& newKey) {
  if (newKey == m_writeKey) return 1;
  try {
    m_writeKey = newKey;
    DWORD remembered = GetPosition();
    DWORD length = SeekToEnd();
    if (length > DWORD(m_startOffset)) {
      std::vector<uint8_t> chunk(kRekeyChunk);
      Seek(m_startOffset, begin);
      UINT got;
      do {
        DWORD at = GetPosition();
        got = Read(chunk.data(), kRekeyChunk);
        if (got == 0) break;
        // The read moved past the chunk, so step back to overwrite the same bytes. A file of 25000
        // bytes with offset 0 goes in chunks of 10240, 10240 and 4520, and the short one ends the
        // loop.
        Seek(LONG(at), begin);
        Write(chunk.data(), got);
      } while (got == UINT(kRekeyChunk));
      Wipe(chunk.data(), chunk.size());
    }
    Seek(LONG(remembered), begin);
    // Switched only after the last chunk, because until then Read still needs the old key.
    m_readKey = m_writeKey;
    return 1;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  m_writeKey = m_readKey;
  return 0;
}
