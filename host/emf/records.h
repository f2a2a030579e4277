// An independent reader of the EMF record stream: no GDI, only the bytes.
// Every record's size is checked against what is left of the file before a
// byte of it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/emf/emf.h"

namespace host::emf {

// Record types this reader looks at.
enum RecordType : std::uint32_t {
  kHeader = 1,
  kEof = 14,
  kCreateBrushIndirect = 39,
  kBeginPath = 59,
  kEndPath = 60,
};

bool ParseRecords(const std::uint8_t* data, std::size_t size, Summary* summary, std::string* error);

// The whole file, or false with `error` set.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace host::emf
