#include "ending.h"

#include <algorithm>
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
// Back in the queue, the job is printed again from its start: the part already out would come twice.
constexpr const char* kStoppedBegun =
    "Yazdırma işi, yazıcı onu basmaya başladıktan sonra durdu; sayfanın bir kısmı basılmış olabilir. Yazıcı "
    "durduruldu ve iş yazdırma sırasına geri kondu: yazıcı yeniden başlatılınca sayfa baştan basılır. Yeniden "
    "başlatmadan önce yazıcıya bakın; sayfa gerekmiyorsa işi iptal edin.";
constexpr const char* kHeldBegun =
    "Yazdırma işi, yazıcı onu basmaya başladıktan sonra durdu ve yazdırma sırasında bekletiliyor; sayfanın bir "
    "kısmı basılmış olabilir. İş yeniden denenince ya da serbest bırakılınca sayfa baştan basılır: önce "
    "yazıcıya bakın; sayfa gerekmiyorsa işi iptal edin.";
constexpr const char* kJobHeld =
    "Yazdırma işi yazdırma hizmetinde bekletiliyor. Sayfa yazdırma sırasında bekliyor; iş serbest bırakılınca "
    "basılacak.";

// Lowercase words (and digits) joined by single hyphens.
bool KeywordShaped(std::string_view word) {
  if (word.empty() || word.front() < 'a' || word.front() > 'z' || word.back() == '-' ||
      word.find("--") != std::string_view::npos)
    return false;
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// Last seen waiting or printing, then not to be asked: what it came to is not known.
std::string SeenThenUnanswered(int seconds) {
  return "Yazdırma hizmeti yanıtını zamanında vermedi; sayfayı eksiksiz almıştı ve " + std::to_string(seconds) +
         " saniye önce sayfa ya basılıyordu ya da yazdırma sırasında bekliyordu, ama sonra ondan yanıt alınamadı. "
         "Sayfa basılmış olabilir: yeniden yazdırmadan önce yazıcıya ve yazdırma sırasına bakın; yoksa iki kez "
         "basılabilir.";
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
    case JobWord::kJobHeld:
      return kJobHeld;
    case JobWord::kPrinterStopped:
      return PrinterPaused(facts.printer);
    case JobWord::kClassStopped:
      return ClassPaused(facts.printer);
    case JobWord::kCancelled:
      return WithDetail(kJobCancelled, facts.jobDetail);
    case JobWord::kAborted:
      return WithDetail(kJobAborted, facts.jobDetail);
    case JobWord::kCancelledBegun:
      return WithDetail(kJobCancelledBegun, facts.jobDetail);
    case JobWord::kAbortedBegun:
      return WithDetail(kJobAbortedBegun, facts.jobDetail);
    case JobWord::kStoppedBegun:
      return WithDetail(kStoppedBegun, facts.jobDetail);
    case JobWord::kHeldBegun:
      return WithDetail(kHeldBegun, facts.jobDetail);
    default:
      return std::nullopt;
  }
}

}  // namespace

bool OnlyKeywords(std::string_view reply) {
  bool any = false;
  for (std::string_view rest = reply; !rest.empty();) {
    const std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // The words of one item: one keyword, or several that each carry a hyphen.
    int words = 0;
    bool hyphens = true;
    for (std::size_t at = 0; at < item.size();) {
      const std::size_t end = std::min(item.find(' ', at), item.size());
      const std::string_view word = item.substr(at, end - at);
      at = end + 1;
      if (word.empty()) continue;
      if (!KeywordShaped(word)) return false;
      ++words;
      hyphens = hyphens && word.find('-') != std::string_view::npos;
    }
    if (words > 1 && !hyphens) return false;
    any = any || words > 0;
  }
  return any;
}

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
        case JobWord::kJobHeld:
        case JobWord::kPrinterStopped:
        case JobWord::kClassStopped:
        case JobWord::kStoppedBegun:
        case JobWord::kHeldBegun:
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
      // Followed to the print's end and still not done: it may yet fail, or print. Seen so only
      // before the server fell silent, it may have done either since.
      if (facts.unansweredFor > 0)
        return Told(WithDetail(SeenThenUnanswered(facts.unansweredFor), DetailOf(facts.failure)));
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
