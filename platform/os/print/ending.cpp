#include "ending.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "message.h"

namespace os::print {
namespace {

constexpr const char* kSentUnanswered =
    "Yazdırma hizmeti yanıtını zamanında vermedi, ama sayfayı eksiksiz almış: sayfa basılacak ya da basıldı. "
    "Sayfayı yeniden yazdırmayın; yoksa iki kez basılır.";
constexpr const char* kUnderWay =
    "Yazdırma hizmeti yanıtını zamanında vermedi; sayfayı eksiksiz almış, ama iş henüz bitmedi: sayfa ya "
    "basılıyor ya da yazdırma sırasında bekliyor. Yeniden yazdırmadan önce yazıcıya ya da yazdırma sırasına "
    "bakın; yoksa iki kez basılabilir.";
constexpr const char* kMaybeSent =
    "Yazdırma hizmeti sayfa kendisine gönderildikten sonra yanıt vermez oldu; durmuş ya da yeniden başlamış "
    "olabilir. Sayfa basılmış ya da basılacak olabilir: yeniden yazdırmadan önce yazıcıya ya da yazdırma "
    "sırasına bakın; yoksa iki kez basılabilir.";
constexpr const char* kForgotten =
    "Yazdırma hizmeti yanıtını zamanında vermedi ve işi artık tanımıyor; sayfa basılmış olabilir: yeniden "
    "yazdırmadan önce yazıcıya ya da yazdırma sırasına bakın.";
constexpr const char* kJobCancelled =
    "Yazdırma işi yazdırma hizmetinde iptal edildi; sayfa basılmadı. Sayfa gerekiyorsa yeniden yazdırın.";
constexpr const char* kJobAborted =
    "Yazdırma işi bir yazıcı hatası yüzünden durduruldu; sayfa basılmadı. Yazıcıya bakıp yeniden yazdırın.";

constexpr const char* kJobCancelledBegun =
    "Yazdırma işi, yazıcı onu basmaya başladıktan sonra yazdırma hizmetinde iptal edildi; sayfanın bir kısmı "
    "basılmış olabilir. Yeniden yazdırmadan önce yazıcıya bakın.";
constexpr const char* kJobAbortedBegun =
    "Yazdırma işi, yazıcı onu basmaya başladıktan sonra bir yazıcı hatası yüzünden durduruldu; sayfanın bir "
    "kısmı basılmış olabilir. Yazıcıya bakın; sayfa eksikse yeniden yazdırın.";

// Keywords that only restate how a job ended tell the user nothing the message does not.
bool BareStateWord(std::string_view word) {
  static constexpr std::array<std::string_view, 15> kBare = {
      "pending",  "pending-held", "held",      "processing",           "processing-stopped",
      "stopped",  "canceled",     "cancelled", "aborted",              "completed",
      "none",     "aborted-by-system",         "job-canceled-by-user", "job-canceled-by-operator",
      "job-canceled-at-device"};
  return std::find(kBare.begin(), kBare.end(), word) != kBare.end();
}

// The server's words on a job, unless they are only keywords restating its state ("canceled",
// "job-canceled-by-user, aborted-by-system").
std::string Telling(const std::string& detail) {
  std::string_view rest = detail;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view word = rest.substr(0, comma);
    while (word.starts_with(' ')) word.remove_prefix(1);
    while (word.ends_with(' ')) word.remove_suffix(1);
    if (!word.empty() && !BareStateWord(word)) return detail;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return {};
}

std::string PrinterPaused(const std::string& printer) {
  return "\"" + printer + "\" yazıcısı durdurulmuş. Sayfa yazdırma sırasında bekliyor; yazıcı yeniden " +
         "başlatılınca basılacak.";
}

std::string JobHeld(const std::string& printer) {
  return "\"" + printer + "\" yazıcısı işleri bekletiyor. Sayfa yazdırma sırasında bekliyor; iş serbest " +
         "bırakılınca basılacak.";
}

std::string ClassPaused(const std::string& printerClass) {
  return "\"" + printerClass + "\" yazıcı sınıfındaki yazıcıların hepsi durdurulmuş. Sayfa yazdırma sırasında " +
         "bekliyor; içlerinden biri yeniden başlatılınca basılacak.";
}

PrintEnding Told(std::string message) { return {PrintEnding::kTold, std::move(message)}; }

// What the server shows of a job it still knows, once it has answered or been asked; none when
// its word leaves the page as printed or not told.
std::optional<std::string> Shown(const PrintFacts& facts) {
  switch (facts.job) {
    case JobWord::kHeld:
      return JobHeld(facts.printer);
    case JobWord::kPrinterStopped:
      return PrinterPaused(facts.printer);
    case JobWord::kClassStopped:
      return ClassPaused(facts.printer);
    case JobWord::kCancelled:
      return WithDetail(kJobCancelled, Telling(facts.jobDetail));
    case JobWord::kAborted:
      return WithDetail(kJobAborted, Telling(facts.jobDetail));
    case JobWord::kCancelledBegun:
      return WithDetail(kJobCancelledBegun, Telling(facts.jobDetail));
    case JobWord::kAbortedBegun:
      return WithDetail(kJobAbortedBegun, Telling(facts.jobDetail));
    default:
      return std::nullopt;
  }
}

}  // namespace

PrintEnding EndingOf(const PrintFacts& facts) {
  switch (facts.answer) {
    case PageAnswer::kRefused:
      // The server's own no; its job is only cleared away.
      return Told(facts.failure);
    case PageAnswer::kTaken:
      // The server said it has the page: a job it no longer shows, or could not be asked about,
      // was taken as every print is.
      if (const auto shown = Shown(facts)) return Told(*shown);
      return {};
    case PageAnswer::kUserEnded:
      // The window is closing: nothing to tell. Only a page the server shows is printed.
      switch (facts.job) {
        case JobWord::kWaiting:
        case JobWord::kCompleted:
        case JobWord::kHeld:
        case JobWord::kPrinterStopped:
        case JobWord::kClassStopped:
          return {};
        default:
          return {PrintEnding::kCancelled, {}};
      }
    case PageAnswer::kLost:
      break;
  }
  if (const auto shown = Shown(facts)) return Told(*shown);
  switch (facts.job) {
    case JobWord::kWaiting:
      // Followed to the print's end and still not done: it may yet fail, or print.
      return Told(kUnderWay);
    case JobWord::kCompleted:
      // Told to try again, the user would have the page twice.
      return Told(kSentUnanswered);
    case JobWord::kNotKnown:
      // A forgotten job tells nothing of its fate; without its whole page it never printed.
      return Told(facts.pageWritten ? kForgotten : facts.failure);
    case JobWord::kNotAsked:
      return Told(facts.pageWritten ? WithDetail(kMaybeSent, DetailOf(facts.failure)) : facts.failure);
    default:
      return Told(facts.failure);
  }
}

}  // namespace os::print
