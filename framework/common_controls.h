// The system's common control classes (scroll bars, sliders, progress bars,
// spins, date and time pickers, calendars, animations, tree views, list
// views) are registered once, before the first window of the run.
#pragma once

void RegisterCommonControlClasses();
