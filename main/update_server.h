#pragma once
// The update server: its base address is $DUREVIRORE_SERVER (e.g. "http://127.0.0.1:8080"), to
// which the paths "/veri/verzuv.txt" and "/veri/sayisal1.txt".. are appended. Unset or empty means
// there is no server, which the version check and the update window treat as no connection.
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>

#include "platform/net/idhttp.h"

constexpr const char* kVersionFilePath = "/veri/verzuv.txt";
// The version file is a number of a few digits. A longer body is no answer, like any other
// non-number, and a server that stays silent this long is given up on, so the window that waits
// for it is not held for long.
constexpr std::int64_t kVersionBodyLimit = 4096;
constexpr std::chrono::milliseconds kVersionStallLimit{3000};
// A server that sends, but too slowly to matter, is given up on as well: the whole request gets
// this long.
constexpr std::chrono::milliseconds kVersionTimeLimit{5000};

// Throws Exception when no server is set.
std::string UpdateServerUrl(const std::string& path);

// The largest number the version file may give: the main window keeps the published draw number
// in signed 16 bits.
constexpr int kLargestDrawNumber = 32767;

// The body of the version file without the white space around it: servers end text files with a
// line break, and "3622\n" means 3622. Throws what the request throws. Puts the version file's
// limits on `http`, a client kept for this request.
std::string FetchVersionText(TIdHTTP& http);

// The one reading of the version file for both windows: decimal digits with white space around
// them and nothing else, 0..kLargestDrawNumber. Anything else ("3624\0abcd", "0x1000", "-5", "1E3",
// twenty nines) throws EConvertError, which the windows take as no answer.
int ReadDrawNumber(const std::string& body);

// FetchVersionText, read by ReadDrawNumber.
int FetchDrawNumber(TIdHTTP& http);

// FetchDrawNumber as a started request (TIdHTTP::Start): `done` gets the number, or what
// FetchDrawNumber would have thrown, once the answer is in. Throws at once what keeps the request
// from starting: no server set, the client busy.
void StartDrawNumberFetch(TIdHTTP& http, std::function<void(std::future<int>)> done);
