// What the runtime's shut-down releases that the layers above the core hold:
// each layer registers its release routine at start-up.
#pragma once

// The command layer's found-unit handles still alive.
void RegisterFoundHandleRelease(void (*release)());
void ReleaseFoundUnitHandles();
