#pragma once
// Everything the program's windows are written against.
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/forms.h"
#include "platform/ui/graphics.h"
#include "platform/ui/grids.h"
#include "platform/sysutils/sysutils.h"
