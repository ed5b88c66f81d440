#pragma once
// The renderers of one section of tokens, shared by ParsedNumberFormat
// (parsed_format.cpp), which picks the section a value is shown in.

#include <cstdint>
#include <string>

#include "table/number_format/tokens.h"

namespace sorvane::number_format {

// Appends a date, date-time, time of day or elapsed time in a section of
// date tokens and returns true; returns false when the section needs a date
// the cell lacks, or the cell is outside the calendar (years 1 to 9999) or
// a negative elapsed time.
bool append_moment(const ParsedNumberFormat::Section& s, const CellView& cell, std::string& out);

// Appends a number's magnitude in a section's digit placeholders (its sign
// is the caller's).
void append_number(const ParsedNumberFormat::Section& s, double magnitude, std::string& out);

// Appends `value` with at least `width` digits.
void append_padded(std::int64_t value, int width, std::string& out);

}  // namespace sorvane::number_format
