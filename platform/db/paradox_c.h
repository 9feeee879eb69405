#pragma once
// pxlib's header declares C functions without C++ linkage guards.
extern "C" {
#include <paradox.h>
}
