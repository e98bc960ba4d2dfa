// Services the request dispatcher and the helper table hand work to, whose
// owners are built in later steps: COM objects. Each answers what
// its caller expects when the service is not available.
#pragma once
#include <windows.h>

#include <cstdint>

#include "window_objects.h"

void ReleaseComObject(void* value);

