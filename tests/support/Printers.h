#pragma once

#include "data/DataFormat.h"

#include <ostream>

namespace brakmoor {

// Failures show a record's fields, not its bytes (with their padding).
inline void PrintTo(const InstructionRec &r, std::ostream *out) {
  *out << "{Kind " << int{r.Kind} << ", Trigger " << r.Trigger << ", Opcode " << int{r.Opcode}
       << ", Variable " << int{r.Variable} << ", Value " << r.Value << "}";
}

} // namespace brakmoor
