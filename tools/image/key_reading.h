// Reading a unit statement's KEY VALUE pairs into the unit's record.
#pragma once
#include <any>
#include <cstdint>
#include <span>
#include <string>

#include "byte_writer.h"
#include "unit_statements.h"

namespace kobuild {

// A word of a description line; quoted texts are tokens of their own.
struct Token {
  std::string text;
  bool quoted = false;
};

// The description's own readers of single values; each fails naming the line.
class ValueReader {
public:
  virtual uint32_t number(const Token& t) = 0;
  virtual const std::string& text(const Token& t) = 0;
  virtual Bytes file(const std::string& path) = 0;  // relative to the description
  [[noreturn]] virtual void fail(const std::string& message) = 0;

protected:
  ~ValueReader() = default;
};

// The pairs after the statement's name into the record; a bytes value is the
// two words file "PATH". Fails on an unknown key (listing the keys), a key
// without its value, or a value of the wrong kind or out of its range.
void ReadKeys(const UnitStatement& statement, std::span<const Token> pairs, ValueReader& values, std::any& record);

}  // namespace kobuild
