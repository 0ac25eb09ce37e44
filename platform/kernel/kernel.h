// kernel.h -- what the host table sets in the kernel calls (platform only)
#pragma once

#include "platform/wintypes.h"

// From the host table, once at start-up: what stands in for the system's clock; null for none.
void ConfigureTicks(DWORD (*readTicks)(void));
