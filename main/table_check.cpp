#include "main/table_check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "main/draw_table.h"
#include "platform/db/dates.h"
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

void CheckDrawNumbers(const TTable& table) {
  DrawNumberFields fields;
  fields.FindDrawNumberFields(table);
  const DrawColumns columns = fields.ReadDrawColumns();
  for (std::size_t record = 0; record < columns.size(); ++record)
    for (int place = 0; place < kPlaces; ++place)
      if (!IsDrawNumber(columns.place[place][record], place))
        throw Exception(IntToStr(static_cast<long long>(record) + 1) + ". kayıtta çekilişte olamayacak bir sayı: " +
                        IntToStr(columns.place[place][record]));
}

bool IsDrawDate(const TField& date) {
  if (date.IsNull()) return false;
  const long day = std::lround(date.GetAsDateTime()) + dates::kParadoxDayOf18991230;
  const int year = dates::CivilFromParadoxDay(day).year;
  return year >= kFirstYear && year <= kLastYear;
}

void CheckDrawDates(TTable& table) {
  const TField& date = *table.FieldByName(kDrawDateField);
  table.First();
  while (!table.Eof()) {
    if (!IsDrawDate(date)) throw Exception(IntToStr(table.RecNo()) + ". kayıtta tarih geçersiz");
    table.Next();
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
  CheckDrawNumbers(table);
  CheckDrawDates(table);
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
