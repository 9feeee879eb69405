#pragma once
// The bare comparison: the draw table read straight through pxlib into plain arrays, and the
// scans as plain loops over them.
#include <cstdint>
#include <string>
#include <vector>

struct BareDraws {
  std::vector<char> file;  // the table file, kept in memory as a viewer of it would

  std::vector<std::int16_t> numbers;  // R1..R6 of record r at 6 r .. 6 r + 5
  std::size_t size() const { return numbers.size() / 6; }
};

// Reads the file into memory; pxlib reads its header and block list and decodes the numbers.
// Throws std::runtime_error when pxlib cannot read the table.
BareDraws ReadBareDraws(const std::string& dbPath);

// The date field of every record, as pxlib decodes it: days since 1 January of year 1.
std::vector<std::int32_t> ReadBareDays(const BareDraws& draws);

// Hits of each draw against six check numbers, written to `hits`.
void BareDrawScan(const BareDraws& draws, const std::int16_t (&check)[6], std::vector<std::int16_t>& hits);
// The companions of `number`, by number - 1.
void BareCompanions(const BareDraws& draws, int number, int (&counts)[49]);
// The numbers of the draws dated in `month` (1..12) of any year, by number - 1.
void BareMonthCount(const BareDraws& draws, const std::vector<std::int32_t>& days, int month, int (&counts)[49]);
