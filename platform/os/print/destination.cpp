#include "destination.h"

#include <cstdlib>

#include "queue_paper.h"

namespace os::print {
namespace {

// The first printer of a class (empty for a printer): the one whose paper its jobs print on. CUPS
// hands the class's jobs to whichever member is free; with members of different paper the first
// one's is as good a guess as any.
std::string FirstMember(const PrintServer& server, const cups_dest_t* dest) {
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  if (!IsClass(dest) || !uri) return {};
  const Ipp answer = Ask(server, IPP_OP_GET_PRINTER_ATTRIBUTES, uri, 0, "member-names");
  if (!answer || cupsLastError() > IPP_STATUS_OK_CONFLICTING) server.Fail(dest->name);
  ipp_attribute_t* names = ippFindAttribute(answer.get(), "member-names", IPP_TAG_NAME);
  const char* first = names ? ippGetString(names, 0, nullptr) : nullptr;
  return first ? first : "";
}

}  // namespace

bool IsClass(const cups_dest_t* dest) {
  const char* type = cupsGetOption("printer-type", dest->num_options, dest->options);
  return type && (std::atoi(type) & CUPS_PRINTER_CLASS);
}

Destination FindDestination(const PrintServer& server) {
  Destination found;
  found.dest.reset(cupsGetNamedDest(server.Http(), nullptr, nullptr));
  if (!found.dest) server.Fail({});
  found.printer = found.dest->name;
  found.info.reset(cupsCopyDestInfo(server.Http(), found.dest.get()));
  if (!found.info) server.Fail(found.printer);
  Queue printer{found.dest.get(), found.info.get()};
  std::unique_ptr<cups_dest_t, DestDeleter> member;
  std::unique_ptr<cups_dinfo_t, InfoDeleter> memberInfo;
  if (const std::string name = FirstMember(server, found.dest.get()); !name.empty()) {
    member.reset(cupsGetNamedDest(server.Http(), name.c_str(), nullptr));
    if (member) memberInfo.reset(cupsCopyDestInfo(server.Http(), member.get()));
    if (!memberInfo) server.Fail(name);
    printer = {member.get(), memberInfo.get()};
  }
  found.page = DestinationPage(server, found, printer);
  return found;
}

}  // namespace os::print
