#include "main/table_check.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <system_error>

#include "main/draw_table.h"
#include "platform/db/dates.h"
#include "platform/db/paradox_header.h"
#include "platform/db/paradox_index.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrimaryIndexFile = "sayisal.PX";
struct SecondaryFile {
  const char* name;
  paradox::IndexKind kind;
};
constexpr SecondaryFile kSecondaryFiles[] = {{"sayisal.XG0", paradox::IndexKind::kSecondary},
                                             {"sayisal.YG0", paradox::IndexKind::kSecondaryIndex}};
// The dates Paradox itself takes.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
constexpr int kTableCodePage = 1254;

// Bytes of the files in `dir`; nullopt when the folder cannot be read.
std::optional<std::int64_t> StagedBytes(const std::string& dir) {
  std::int64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sizeError;
    const std::uintmax_t size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
    if (sizeError) return std::nullopt;
    total += static_cast<std::int64_t>(size);
  }
  if (ec) return std::nullopt;
  return total;
}

std::optional<std::int64_t> FreeBytes(const std::string& dir) {
  std::error_code ec;
  const fs::space_info space = fs::space(dir, ec);
  if (ec) return std::nullopt;
  return static_cast<std::int64_t>(std::min<std::uintmax_t>(space.available, INT64_MAX));
}

bool IsDrawNumber(int number, int place) {
  return (number >= 1 && number <= kNumbers) || (place == 0 && number == kUncountedDrawMark);
}

std::string RecordText(std::size_t record) { return IntToStr(static_cast<long long>(record) + 1) + ". kayıtta "; }

// The table's text is read as code page 1254; a table written in another would show garbled
// names. Tables older than the data header name no code page.
void CheckCodePage(const std::string& path) {
  unsigned char header[paradox::kCodePageAt + 2] = {};
  std::ifstream file(path, std::ios::binary);
  file.read(reinterpret_cast<char*>(header), sizeof header);
  const bool named = file.gcount() == sizeof header && paradox::HasDataHeader(header[paradox::kFileVersionAt]);
  const int codePage = named ? paradox::LittleU16(header + paradox::kCodePageAt) : 0;
  if (codePage != kTableCodePage)
    throw Exception("Tablonun kod sayfası " + IntToStr(kTableCodePage) + " değil: " + IntToStr(codePage));
}

// Six different numbers in each draw; 55, the mark in R1, is none of 1..49 anyway.
void CheckDrawNumbers(const TTable& table) {
  DrawNumberFields fields;
  fields.FindDrawNumberFields(table);
  const DrawColumns columns = fields.ReadDrawColumns();
  for (std::size_t record = 0; record < columns.size(); ++record) {
    std::uint64_t drawn = 0;
    for (int place = 0; place < kPlaces; ++place) {
      const int number = columns.place[place][record];
      if (!IsDrawNumber(number, place))
        throw Exception(RecordText(record) + "çekilişte olamayacak bir sayı: " + IntToStr(number));
      const std::uint64_t bit = std::uint64_t{1} << number;
      if (drawn & bit) throw Exception(RecordText(record) + "bir sayı iki kez çekilmiş: " + IntToStr(number));
      drawn |= bit;
    }
  }
}

bool IsDrawDay(std::int32_t day) {
  const int year = dates::CivilFromParadoxDay(day).year;
  return day != 0 && year >= kFirstYear && year <= kLastYear;
}

std::string DayText(std::int32_t day) { return dates::FormatShortDate(dates::CivilFromParadoxDay(day)); }

// Today on the user's calendar: a draw is published the evening it is held.
long Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return dates::ParadoxDayFromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

// Dates never go back and none lies ahead.
void CheckDrawDates(std::span<const std::int32_t> days) {
  const long today = Today();
  for (std::size_t record = 0; record < days.size(); ++record) {
    if (!IsDrawDay(days[record])) throw Exception(RecordText(record) + "tarih geçersiz");
    if (days[record] > today) throw Exception(RecordText(record) + "tarih ileride: " + DayText(days[record]));
    if (record > 0 && days[record] < days[record - 1])
      throw Exception(RecordText(record) + "tarih bir önceki çekilişten önce: " + DayText(days[record]));
  }
}

// A draw number: decimal digits, blanks around them allowed, above 0.
std::optional<std::int64_t> DrawNumberOf(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos || last - first >= 18) return std::nullopt;
  std::int64_t number = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    number = number * 10 + (text[i] - '0');
  }
  if (number == 0) return std::nullopt;
  return number;
}

// Draw numbers rise from one draw to the next. A real history may miss draws, so a number may
// skip some, but never more than one draw a day since the previous one could have held.
void CheckDrawSequence(TTable& table, std::span<const std::int32_t> days) {
  const TField& field = *table.FieldByName(kDrawNumberField);
  std::int64_t previous = 0;
  table.First();
  for (std::size_t record = 0; !table.Eof(); table.Next(), ++record) {
    const std::string text = field.GetAsString();
    if (text.find_first_not_of(' ') == std::string::npos) throw Exception(RecordText(record) + "çekiliş numarası yok");
    const std::optional<std::int64_t> number = DrawNumberOf(text);
    if (!number) throw Exception(RecordText(record) + "çekiliş numarası geçersiz: " + text);
    if (record > 0) {
      if (*number <= previous)
        throw Exception(RecordText(record) + "çekiliş numarası bir öncekinden büyük değil: " + text);
      const std::int32_t daysBetween = days[record] - days[record - 1];
      if (*number - previous > std::max(1, daysBetween))
        throw Exception(RecordText(record) + "çekiliş numarası " + IntToStr(static_cast<long long>(previous)) +
                        " iken " + text + " olmuş; aradaki " + IntToStr(daysBetween) +
                        " günde bu kadar çekiliş olamaz");
    }
    previous = *number;
  }
}

void CheckDrawTable(const std::string& dir, int minimumDraws) {
  TTable table;
  table.DatabaseName = dir;
  table.TableName = kDrawTableFile;
  DeclareDrawRecord(table);
  table.Open();
  if (table.RecordCount() < minimumDraws)
    throw Exception("Tabloda " + IntToStr(table.RecordCount()) + " çekiliş var; en az " + IntToStr(minimumDraws) +
                    " olmalı");
  CheckCodePage(dir + "/" + kDrawTableFile);
  CheckDrawNumbers(table);
  const std::span<const std::int32_t> days = table.DateColumn(table.FieldByName(kDrawDateField));
  CheckDrawDates(days);
  CheckDrawSequence(table, days);
}

}  // namespace

std::int64_t DownloadAllowance(const std::string& dir, const std::string& localName, const DownloadLimits& limits) {
  return RoomFor(dir, localName, limits).bytes;
}

// On a tie the file's own limits are named: a body over them is too large whatever the disk.
DownloadRoom RoomFor(const std::string& dir, const std::string& localName, const DownloadLimits& limits) {
  const std::optional<std::int64_t> staged = StagedBytes(dir);
  const std::optional<std::int64_t> free = FreeBytes(dir);
  if (!staged || !free) return {};
  DownloadRoom room{localName == kDrawTableFile ? limits.table : limits.index, RoomBound::kFile, *staged, *free};
  const auto tighten = [&room](std::int64_t bytes, RoomBound bound) {
    if (bytes >= room.bytes) return;
    room.bytes = bytes;
    room.bound = bound;
  };
  tighten(limits.set - *staged, RoomBound::kSet);
  tighten(*free - limits.reserve, RoomBound::kDisk);
  room.bytes = std::max<std::int64_t>(0, room.bytes);
  return room;
}

std::string StagedSetFault(const std::string& dir, int minimumDraws) {
  try {
    CheckDrawTable(dir, minimumDraws);
    paradox::CheckPrimaryIndex(dir + "/" + kPrimaryIndexFile, dir + "/" + kDrawTableFile);
    for (const SecondaryFile& file : kSecondaryFiles) paradox::CheckIndexFile(dir + "/" + file.name, file.kind);
  } catch (const std::exception& e) {
    const std::string why = e.what();
    return why.empty() ? "Tablo denetlenemedi" : why;
  }
  return {};
}

// The table stays open over the check, which then reads it from the same image.
StagedVerdict WeighStagedSet(const std::string& dir, int minimumDraws) {
  TTable table;
  table.DatabaseName = dir;
  table.TableName = kDrawTableFile;
  try {
    table.Open();
  } catch (const std::exception&) {
  }
  StagedVerdict verdict{StagedSetFault(dir, minimumDraws), 0};
  if (table.Active()) verdict.draws = table.RecordCount();
  return verdict;
}

int DrawCountOf(const std::string& dir) {
  TTable table;
  table.DatabaseName = dir;
  table.TableName = kDrawTableName;
  try {
    table.Open();
  } catch (const std::exception&) {
    return 0;
  }
  return table.RecordCount();
}
