/*
 * Holds the exact texts that the print ending tests compare EndingOf's messages against: one
 * constant for each told outcome, plus one function for the outcome that carries a count of
 * seconds. The constants are plain const char*, so the tests wrap one in std::string before
 * appending a "\nAyrıntı: " detail to it.
 */
#pragma once
// The print's messages to the user, as the tests expect them word for word.
#include <string>

namespace print_messages {

// Used as the start of kFailure, which the tests expect whenever the page was refused. With kLost
// it is also expected when the page was not all written and the server has no word, or unknown
// word, on the job.
inline constexpr const char* kServiceLost =
    "Yazdırma hizmeti yazdırma sırasında yanıt vermez oldu; durmuş ya da yeniden başlamış olabilir. Sayfa "
    "basılmadı: biraz bekleyip yeniden deneyin.";
inline constexpr const char* kServiceSilent =
    "Yazdırma hizmeti yanıt vermiyor. Yazdırma hizmetini (CUPS) yeniden başlatıp tekrar deneyin.";
// Expected when no answer came but the server shows the job completed, whether or not the whole
// page was written.
inline constexpr const char* kSentUnanswered =
    "Yazdırma hizmeti yanıtını zamanında vermedi, ama sayfayı eksiksiz almış: sayfa basılacak ya da basıldı. "
    "Sayfayı yeniden yazdırmayın; yoksa iki kez basılır.";
// Expected when no answer came and the job is still waiting, with no time passed since it was last
// seen.
inline constexpr const char* kUnderWay =
    "Yazdırma hizmeti yanıtını zamanında vermedi; sayfayı eksiksiz almış, ama iş henüz bitmedi: sayfa ya "
    "basılıyor ya da yazdırma sırasında bekliyor. Yeniden yazdırmadan önce yazıcıya ya da yazdırma sırasına "
    "bakın; yoksa iki kez basılabilir.";
// Expected with kLost and kNotAsked only when the whole page was written. If part of the page was
// written, the tests expect kFailure instead.
inline constexpr const char* kMaybeSent =
    "Yazdırma hizmeti sayfa kendisine gönderildikten sonra yanıt vermez oldu; durmuş ya da yeniden başlamış "
    "olabilir. Sayfa basılmış ya da basılacak olabilir: yeniden yazdırmadan önce yazıcıya ya da yazdırma "
    "sırasına bakın; yoksa iki kez basılabilir.";
// Expected with kLost and kNotKnown only when the whole page was written.
inline constexpr const char* kForgotten =
    "Yazdırma hizmeti yanıtını zamanında vermedi ve işi artık tanımıyor; sayfa basılmış olabilir: yeniden "
    "yazdırmadan önce yazıcıya ya da yazdırma sırasına bakın.";
// The tests append the job's detail after this text only when the detail is more than protocol
// keywords.
inline constexpr const char* kJobCancelled =
    "Yazdırma işi yazdırma hizmetinde iptal edildi; sayfa basılmadı. Sayfa gerekiyorsa yeniden yazdırın.";
inline constexpr const char* kJobAborted =
    "Yazdırma işi bir yazıcı hatası yüzünden durduruldu; sayfa basılmadı. Yazıcıya bakıp yeniden yazdırın.";
inline constexpr const char* kJobCancelledBegun =
    "Yazdırma işi, yazıcı onu basmaya başladıktan sonra yazdırma hizmetinde iptal edildi; sayfanın bir kısmı "
    "basılmış olabilir. Yeniden yazdırmadan önce yazıcıya bakın.";
inline constexpr const char* kJobAbortedBegun =
    "Yazdırma işi, yazıcı onu basmaya başladıktan sonra bir yazıcı hatası yüzünden durduruldu; sayfanın bir "
    "kısmı basılmış olabilir. Yazıcıya bakın; sayfa eksikse yeniden yazdırın.";

// Unlike the other texts, this and kHeldBegun are expected even when the server took the page,
// because the job did not finish.
inline constexpr const char* kStoppedBegun =
    "Yazdırma işi, yazıcı onu basmaya başladıktan sonra durdu; sayfanın bir kısmı basılmış olabilir. Yazıcı "
    "durduruldu ve iş yazdırma sırasına geri kondu: yazıcı yeniden başlatılınca sayfa baştan basılır. Yeniden "
    "başlatmadan önce yazıcıya bakın; sayfa gerekmiyorsa işi iptal edin.";
inline constexpr const char* kHeldBegun =
    "Yazdırma işi, yazıcı onu basmaya başladıktan sonra durdu ve yazdırma sırasında bekletiliyor; sayfanın bir "
    "kısmı basılmış olabilir. İş yeniden denenince ya da serbest bırakılınca sayfa baştan basılır: önce "
    "yazıcıya bakın; sayfa gerekmiyorsa işi iptal edin.";
inline constexpr const char* kJobHeld =
    "Yazdırma işi yazdırma hizmetinde bekletiliyor. Sayfa yazdırma sırasında bekliyor; iş serbest bırakılınca "
    "basılacak.";

// A job last seen under way `seconds` before the print's end, the server not to be asked since.
inline std::string SeenThenUnanswered(int seconds) {
  // The seconds are built into the text at run time, so this returns a std::string. For example,
  // SeenThenUnanswered(7) puts "7 saniye önce" into the middle of the sentence, and the test then
  // appends the detail line.
  return "Yazdırma hizmeti yanıtını zamanında vermedi; sayfayı eksiksiz almıştı ve " + std::to_string(seconds) +
         " saniye önce sayfa ya basılıyordu ya da yazdırma sırasında bekliyordu, ama sonra ondan yanıt alınamadı. "
         "Sayfa basılmış olabilir: yeniden yazdırmadan önce yazıcıya ve yazdırma sırasına bakın; yoksa iki kez "
         "basılabilir.";
}

}  // namespace print_messages
