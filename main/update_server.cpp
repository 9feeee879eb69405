/*
 * Reads the update server's base address from the environment, then fetches and parses the version
 * file holding the newest draw number. It does this either blocking (FetchDrawNumber) or as a
 * started request whose callback receives a future. Both paths put the version file's limits on
 * the client first and parse through ReadDrawNumber.
 */
#include "main/update_server.h"

#include <cstdlib>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

void LimitToVersionFile(TIdHTTP& http) {
  http.MaxBodySize = kVersionBodyLimit;
  http.ReadTimeout = kVersionStallLimit;
  http.TotalTimeout = kVersionTimeLimit;
}

}  // namespace

std::string UpdateServerUrl(const std::string& path) {
  const char* value = std::getenv("DUREVIRORE_SERVER");
  std::string base = value ? value : "";
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) throw Exception("Güncelleme sunucusu ayarlanmamış.");
  return base + path;
}

std::string FetchVersionText(TIdHTTP& http) {
  LimitToVersionFile(http);
  return Trimmed(http.Get(UpdateServerUrl(kVersionFilePath)));
}

int ReadDrawNumber(const std::string& body) {
  const std::string digits = Trimmed(body);
  if (digits.empty()) throw EConvertError("Sürüm dosyası boş.");
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') throw EConvertError("Sürüm dosyası bir çekiliş numarası değil.");
    number = number * 10 + (c - '0');
    // Checking after every digit stops the value long before int could overflow: "32767" passes,
    // while "32768" throws on its last digit.
    if (number > kLargestDrawNumber) throw EConvertError("Sürüm dosyasındaki çekiliş numarası çok büyük.");
  }
  return number;
}

int FetchDrawNumber(TIdHTTP& http) { return ReadDrawNumber(FetchVersionText(http)); }

void StartDrawNumberFetch(TIdHTTP& http, std::function<void(std::future<int>)> done) {
  const std::string url = UpdateServerUrl(kVersionFilePath);
  LimitToVersionFile(http);
  http.Start(url, [done = std::move(done)](std::future<std::string> body) {
    std::promise<int> number;
    try {
      // body.get() rethrows the request's own failure; it is caught with the parse errors and
      // handed on inside the future.
      number.set_value(ReadDrawNumber(body.get()));
    } catch (...) {
      number.set_exception(std::current_exception());
    }
    done(number.get_future());
  });
}
