// MD5 (RFC 1321), for the password verifier of database files.
#pragma once
#include <cstddef>
#include <cstdint>

class CMd5 {
public:
  CMd5() { Init(); }
  void Init();
  void Update(const void* data, size_t length);
  void Final(uint8_t digest[16]);  // the object must be re-initialised after

private:
  void Transform(const uint8_t block[64]);
  uint32_t m_state[4];
  uint64_t m_bits;
  uint8_t m_buffer[64];
};

// MD5 of the bytes as 32 lower-case hexadecimal characters and a NUL.
void ComputeMd5Hex(const void* data, int length, char output[33]);
