// Index keys: the comparison form a raw key is turned into before it is
// stored (pinyin and fuzzy-pinyin order, case folding, spaces left out) and
// the field-by-field comparison of two keys in that form.
//
// A hanzi with a reading becomes the two bytes of (code + 0xB0B0), low byte
// first, so that the first part of the syllable sorts before the second and
// the result still reads as one double-byte character of the code page.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <new>

#include "byte_buffer.h"
#include "index_file.h"
#include "pinyin_table.h"

namespace {

// Bytes in the key of a key kind (a field type 1..9, or minus a text size).
int KeyPartSize(int kind) {
  static const int kSizes[10] = {0, 1, 2, 4, 8, 4, 8, 1, 8, 4};
  if (kind < 0) return -kind;
  return kind <= 9 ? kSizes[kind] : 0;
}

// Lead bytes of the system code page, read once.
struct LeadByteTable {
  bool lead[256];
  LeadByteTable() {
    for (int i = 0; i < 256; i++) lead[i] = IsDBCSLeadByte(static_cast<BYTE>(i)) != 0;
  }
};
bool IsLeadByte(uint8_t b) {
  static const LeadByteTable table;
  return table.lead[b];
}

template <class T>
T Load(const uint8_t* p) {
  T v;
  memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
int Order(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Greater gives 1, equal 0, anything else (less or unordered) -1.
template <class T>
int FloatOrder(T a, T b) {
  if (a > b) return 1;
  if (a == b) return 0;
  return -1;
}

// OLE dates before day 0 count their time of day forwards.
double Chronological(double d) { return d >= 0 ? d : 2 * std::ceil(d) - d; }

int CompareText(const uint8_t* a, const uint8_t* b, int size) {
  int i = 0;
  while (i < size) {
    int ca = a[i], cb = b[i];
    int len = 1;
    if (ca && IsLeadByte(a[i]) && i + 1 < size && a[i + 1]) {
      ca = ca << 8 | a[i + 1];
      len = 2;
    }
    if (cb && IsLeadByte(b[i]) && i + 1 < size && b[i + 1]) cb = cb << 8 | b[i + 1];
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
    i += len;
  }
  return 0;
}

// Writes the comparison form of one text field of `size` bytes into `out`
// (zeroed by the caller). Never writes more bytes than it reads.
void BuildTextKey(const uint8_t* in, uint8_t* out, int size, int mode, int options) {
  int i = 0, o = 0;
  while (i < size && in[i]) {
    int k = in[i];
    if (options & INDEX_KEY_SKIP_SPACES) {
      if (k == 0x20) {
        i++;
        continue;
      }
      if (k == 0xA1 && i + 1 < size && in[i + 1] == 0xA1) {
        i += 2;
        continue;
      }
    }
    if ((options & INDEX_KEY_FOLD_CASE) && k >= 'a' && k <= 'z') k -= 0x20;
    if (mode != INDEX_KEY_BYTES && k >= 0x80 && i + 1 < size) {
      int t = in[i + 1];
      if (t == 0) {  // the text ends inside the character
        out[o++] = static_cast<uint8_t>(k);
        return;
      }
      i += 2;
      int c = PinyinFirstReading(k, t);
      if (c) {
        if (mode == INDEX_KEY_FUZZY_PINYIN) c = FoldFuzzySyllable(c, 1);
        int v = (c + 0xB0B0) & 0xFFFF;
        out[o++] = static_cast<uint8_t>(v);
        out[o++] = static_cast<uint8_t>(v >> 8);
      } else {
        out[o++] = static_cast<uint8_t>(k);
        out[o++] = static_cast<uint8_t>(t);
      }
      continue;
    }
    out[o++] = static_cast<uint8_t>(k);
    i++;
    if (k >= 0x80) {
      if (i >= size || in[i] == 0) return;
      out[o++] = in[i++];
    }
  }
}

}  // namespace

int CompareIndexKeys(const uint8_t* a, const uint8_t* b, const DbIndexDesc& desc) {
  int offset = 0;
  int fields = desc.keyFieldCount > kIndexMaxKeyFields ? kIndexMaxKeyFields : desc.keyFieldCount;
  for (int f = 0; f < fields; f++) {
    int kind = desc.keyTypes[f];
    int size = KeyPartSize(kind);
    if (size <= 0 || offset + size > desc.keySize) break;
    const uint8_t* x = a + offset;
    const uint8_t* y = b + offset;
    int r = 0;
    switch (kind) {
      case 1: r = Order(x[0], y[0]); break;
      case 2: r = Order(Load<int16_t>(x), Load<int16_t>(y)); break;
      case 3: r = Order(Load<int32_t>(x), Load<int32_t>(y)); break;
      case 4: r = Order(Load<int64_t>(x), Load<int64_t>(y)); break;
      case 5: r = FloatOrder(Load<float>(x), Load<float>(y)); break;
      case 6: r = FloatOrder(Load<double>(x), Load<double>(y)); break;
      case 7: r = Order(x[0] != 0, y[0] != 0); break;
      case 8: r = Order(Chronological(Load<double>(x)), Chronological(Load<double>(y))); break;
      case 9: r = Order(Load<uint32_t>(x), Load<uint32_t>(y)); break;
      default: r = CompareText(x, y, size); break;
    }
    if (r) return r;
    offset += size;
  }
  return 0;
}

const uint8_t* CDbIndexFile::BuildKey(const uint8_t* rawKey, CByteBuffer& buffer) const {
  const int mode = m_desc.keyMode, options = m_desc.keyOptions;
  const int fields = m_desc.keyFieldCount > kIndexMaxKeyFields ? kIndexMaxKeyFields : m_desc.keyFieldCount;
  bool hasText = false;
  for (int f = 0; f < fields; f++) hasText |= m_desc.keyTypes[f] < 0;
  if (!hasText || (mode == INDEX_KEY_BYTES && (options & (INDEX_KEY_FOLD_CASE | INDEX_KEY_SKIP_SPACES)) == 0))
    return rawKey;
  if (m_keySize < 1 || m_keySize > kIndexMaxKeySize) return rawKey;  // refused by the operation
  uint8_t* out = buffer.Alloc(m_keySize);
  if (!out) throw std::bad_alloc();
  memset(out, 0, m_keySize);
  int offset = 0;
  for (int f = 0; f < fields; f++) {
    int kind = m_desc.keyTypes[f];
    int size = KeyPartSize(kind);
    if (size <= 0 || offset + size > m_keySize) break;
    if (kind < 0)
      BuildTextKey(rawKey + offset, out + offset, size, mode, options);
    else
      memcpy(out + offset, rawKey + offset, size);
    offset += size;
  }
  return out;
}
