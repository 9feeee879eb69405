#pragma once
// The "Yardım" buttons of both programs: a help page of the install folder, shown by the
// desktop's viewer for web pages.
#include <string>

// Hands `path` to the desktop; when nothing shows it, the user is told why and where the page is,
// to open it by hand. Asked again for the same page before that is settled, it does nothing.
void OpenHelpPage(const std::string& path);
