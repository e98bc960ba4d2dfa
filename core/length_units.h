// Pixels, points and font heights, at the screen's vertical resolution.
#pragma once
#include <windows.h>

int ScreenDpiY();
int FontHeightToPoints(const LOGFONTA& font);
int PixelsToPoints(int pixels);
int PointsToPixels(int points);
void PointsToFontHeight(LONG* height, int points);
