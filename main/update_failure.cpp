/*
 * Builds the Turkish UpdateFailure values that say why an update left the old draw table in place,
 * and turns one into the message box's text. Most builders fill only a reason and an optional
 * detail through Told. NoRoomFailure, on a full disk, instead returns no reason but a byte count.
 * UpdateFailureMessage turns that count into a sentence, citing the disk's free space read at that
 * moment. NoRoomFailure and BadSetFailure walk kRemoteTableFiles by position, so their results
 * follow that list's order.
 */
#include "main/update_failure.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/net/idhttp.h"
#include "platform/db/table_path.h"
#include "platform/sysutils/sysutils.h"
#include "shared/draw_record.h"

namespace {

// Appended where waiting may help; the leading space lets it follow a full stop directly.
constexpr const char* kTryLater = " Lütfen daha sonra tekrar deneyiniz.";
// 2^20 bytes, the unit Size counts whole megabytes in.
constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;

// Builders with words go through here, so diskNeed stays 0 and UpdateFailureMessage shows the
// reason rather than the disk sentence.
UpdateFailure Told(std::string reason, std::string detail = {}) { return {std::move(reason), std::move(detail), 0}; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The live file an install would replace, found as the install finds it.
std::int64_t LiveSize(const std::string& installDir, const char* name) {
  const std::optional<std::string> path = paradox::FindTableFile(installDir, name);
  std::error_code ec;
  // A file FindTableFile does not find counts as 0 bytes; the error_code overload reports failure
  // in ec instead of throwing.
  const std::uintmax_t size = path ? std::filesystem::file_size(*path, ec) : 0;
  // A file that cannot be sized also counts as 0, rather than the error value file_size returns.
  return ec ? 0 : static_cast<std::int64_t>(size);
}

std::int64_t FreeBytesOf(const std::string& dir) {
  std::error_code ec;
  const std::filesystem::space_info space = std::filesystem::space(dir, ec);
  // -1 marks unknown free space, and UpdateFailureMessage then drops its "free now" clause;
  // clamping to INT64_MAX keeps the cast from going negative.
  return ec ? -1 : static_cast<std::int64_t>(std::min<std::uintmax_t>(space.available, INT64_MAX));
}

// Whole megabytes, as a disk's free space is known to users; a small size in bytes.
std::string Size(std::int64_t bytes, bool roundUp) {
  if (bytes < kMegabyte) return IntToStr(bytes) + " bayt";
  // Needs round up and free space rounds down. 1,048,577 bytes needed shows as (1,048,577 +
  // 1,048,575) / 1,048,576 = 2 MB, but the same amount free shows as 1 MB, so the shown need is
  // never below the real one.
  return IntToStr((bytes + (roundUp ? kMegabyte - 1 : 0)) / kMegabyte) + " MB";
}

// The words of a check or a client, without the hidden staging folder the user never saw.
std::string WithoutFolder(std::string text, const std::string& dir) {
  const std::string prefix = dir + "/";
  // Each pass searches from the start and erases one "dir/" until none is left. An empty dir is
  // skipped, since its prefix "/" would strip every slash.
  for (std::size_t at; !dir.empty() && (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
  return text;
}

}  // namespace

UpdateFailure RequestFailure(const RemoteTableFile& file, const std::exception& error) {
  const std::string name = Quoted(file.remotePath);
  std::string reason;
  // Each test checks the dynamic type of error and the first match wins; any other exception gets
  // the plain "could not be downloaded" text.
  if (dynamic_cast<const EIdHTTPProtocolException*>(&error))
    reason = "Sunucu " + name + " dosyasını vermedi." + kTryLater;
  else if (dynamic_cast<const EIdReadTimeout*>(&error))
    reason = "Sunucu çok yavaş: " + name + " zamanında indirilemedi." + kTryLater;
  else if (dynamic_cast<const EIdClosedEarly*>(&error))
    reason = "Sunucu " + name + " dosyasını göndermeyi yarıda kesti." + kTryLater;
  else if (dynamic_cast<const EIdSocketError*>(&error))
    reason = "Sunucudan " + name + " alınamadı. İnternet bağlantınızı kontrol edip daha sonra tekrar deneyiniz.";
  else
    reason = name + " indirilemedi." + kTryLater;
  // error.what() becomes the detail, shown after "Ayrıntı:".
  return Told(reason, error.what());
}

UpdateFailure NoRoomFailure(std::size_t fileIndex, const DownloadRoom& room, std::int64_t wanted,
                            const DownloadLimits& limits, const std::string& tableDir) {
  const RemoteTableFile& file = kRemoteTableFiles[fileIndex];
  // kFile and kSet mean the file passed a size cap: room.bytes is that cap, shown rounded down.
  // kUnknown means the free space could not be read. Only kDisk goes on to compute a byte need.
  switch (room.bound) {
    case RoomBound::kFile:
    case RoomBound::kSet:
      return Told("Sunucunun gönderdiği " + Quoted(file.remotePath) + " bir çekiliş dosyası için fazla büyük (en çok " +
                  Size(room.bytes, false) + " alınır)." + kTryLater);
    case RoomBound::kUnknown:
      return Told("Çekiliş dosyalarının klasörünün diskindeki boş yer öğrenilemedi (" + tableDir + ")." + kTryLater);
    case RoomBound::kDisk:
      break;
  }
  // Example: reserve 10 MB, 30 MB staged, this file not fetched (wanted 0) over a 12 MB live file,
  // and later live files of 5 MB and 0. The need is 10 + 30 + 12 + 5 + 0 = 57 MB.
  std::int64_t need = limits.reserve + room.staged;
  // The floor of 1 keeps need above 0 even when every size is 0, so Failed() still holds and the
  // disk sentence is used.
  need += std::max<std::int64_t>({wanted, LiveSize(tableDir, file.localName), 1});
  for (std::size_t later = fileIndex + 1; later < std::size(kRemoteTableFiles); ++later)
    need += LiveSize(tableDir, kRemoteTableFiles[later].localName);
  // No reason is set, so the message is worded only when shown, with the free space current then.
  return {{}, {}, need};
}

UpdateFailure WriteFailure(const RemoteTableFile& file, const std::string& tableDir) {
  return Told("İndirilen " + std::string(file.localName) + " diske yazılamadı (" + tableDir +
          "). Diskteki boş yeri ve klasörün yazma iznini denetleyip tekrar deneyiniz.");
}

UpdateFailure UnexpectedAnswerFailure(const RemoteTableFile& file, int status) {
  return Told("Sunucu " + Quoted(file.remotePath) + " yerine beklenmeyen bir yanıt verdi (" + IntToStr(status) + ")." +
          kTryLater);
}

UpdateFailure ShortFileFailure(const RemoteTableFile& file, std::int64_t received, std::int64_t announced) {
  return Told("Sunucu " + Quoted(file.remotePath) + " dosyasını eksik gönderdi (" + IntToStr(announced) + " baytın " +
          IntToStr(received) + " baytı geldi)." + kTryLater);
}

UpdateFailure StagingFailure(const std::string& tableDir) {
  return Told("Çekiliş dosyalarının klasöründe indirme için yer açılamadı (" + tableDir +
          "). Klasörün yazma iznini denetleyip tekrar deneyiniz.");
}

UpdateFailure InstallFailure(const std::string& tableDir, const std::string& detail) {
  return Told("İndirilen dosyalar eskilerinin yerine konamadı (" + tableDir +
          "). Klasörün yazma iznini denetleyip tekrar deneyiniz.", detail);
}

UpdateFailure LockWaitFailure(std::chrono::seconds waited, const std::string& who) {
  const long long seconds = waited.count();
  // Whole minutes only when exact: 120 s gives "2 dakikadır", while 90 s and 30 s stay in seconds.
  const std::string howLong =
      seconds >= 60 && seconds % 60 == 0 ? IntToStr(seconds / 60) + " dakikadır" : IntToStr(seconds) + " saniyedir";
  return Told(who + " çekiliş dosyalarını güncelliyor ve " + howLong +
              " bitirmedi. Onun işini bitirmesini bekleyip tekrar deneyiniz.");
}

UpdateFailure LockFailure(const std::string& tableDir, const std::string& detail, const std::string& inTheWay) {
  // The advice about another user's lock file replaces the generic lock text, keeping the lock's
  // own words as detail.
  if (!inTheWay.empty()) return Told(inTheWay, detail);
  return Told("Çekiliş dosyalarının klasöründe güncelleme kilidi alınamadı (" + tableDir +
                  "). Klasörün yazma iznini denetleyip tekrar deneyiniz.",
              detail);
}

UpdateFailure NewerLiveTableFailure(int liveDraws, int stagedDraws) {
  return Told("Kurulu çekiliş tablosu bu arada yenilenmiş (programın açık olan başka bir kopyası güncellemiş "
              "olabilir): şimdi " +
              IntToStr(liveDraws) + " çekiliş tutuyor, indirilen tablo ise " + IntToStr(stagedDraws) +
              "; daha azı onun yerine konmaz. Yeni çekilişleri görmek için programı kapatıp tekrar açınız.");
}

UpdateFailure LiveFileFailure(const std::string& why) { return Told(why); }

// The index files' checks name their file; whatever else is wrong is wrong in the table itself.
UpdateFailure BadSetFailure(const std::string& fault, const std::string& stagingDir) {
  const std::string detail = WithoutFolder(fault, stagingDir);
  // The last listed file is blamed unless the detail names another one.
  const RemoteTableFile* wrong = &kRemoteTableFiles[std::size(kRemoteTableFiles) - 1];
  for (const RemoteTableFile& file : kRemoteTableFiles)
    if (file.localName != std::string(kDrawTableFile) && detail.find(file.localName) != std::string::npos) wrong = &file;
  return Told("Sunucunun gönderdiği " + Quoted(wrong->remotePath) + " (" + wrong->localName +
              ") geçerli bir çekiliş dosyası değil." + kTryLater,
          detail);
}

std::string UpdateFailureMessage(const UpdateFailure& failure, const std::string& tableDir) {
  std::string text = std::string(kUpdateFailedLine) + "\n";
  // A disk need takes precedence over any reason.
  if (failure.diskNeed > 0) {
    const std::int64_t free = FreeBytesOf(tableDir);
    text += "Diskte yeterli boş yer yok: güncelleme için en az " + Size(failure.diskNeed, true) +
            " boş yer gerekiyor" + (free >= 0 ? ", şu anda " + Size(free, false) + " boş" : std::string()) +
            " (" + tableDir + "). Yer açıp tekrar deneyiniz.";
  } else {
    text += failure.reason;
  }
  // The detail line is added in both branches, so a disk failure could carry one too.
  if (!failure.detail.empty()) text += "\nAyrıntı: " + failure.detail;
  return text;
}

std::string StuckInstallMessage(const std::string& detail, const std::string& tableDir) {
  return "Çekiliş güncellemesi yarıda kaldı: yeni dosyalar yerlerine konamadı, eski dosyalar da geri konamadı. "
         "Çekiliş dosyaları eski ve yeni karışık olabileceğinden açılmadı; program şimdi kapanacak. Çekiliş "
         "dosyalarının klasörüne (" + tableDir + ") yazılabildiğinden emin olup programı yeniden başlatınız: program "
         "açılırken güncellemeyi tamamlar ya da geri alır.\nAyrıntı: " + detail;
}
