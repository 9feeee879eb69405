#pragma once
// A queue as CUPS describes it, and the destination a print goes to.
#include <cups/cups.h>

#include <memory>
#include <string>

#include "page.h"

namespace os::print {

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// A queue as CUPS describes it.
struct Queue {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
};

struct Destination {
  std::unique_ptr<cups_dest_t, DestDeleter> dest;
  std::unique_ptr<cups_dinfo_t, InfoDeleter> info;
  std::string printer;  // the destination's name, as the user chose it
  PageGeometry page;    // the page the job is laid out for
};

}  // namespace os::print
