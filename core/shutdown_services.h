// What the runtime's shut-down releases that other parts of the library
// hold: each part defines its function.
#pragma once

// Deletes every found-unit handle still alive (the unit search commands).
void ReleaseFoundUnitHandles();
