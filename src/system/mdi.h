// Placeholder: the module that owns this header fills it in.
#pragma once

#include "system/wintypes.h"
