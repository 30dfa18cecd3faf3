#pragma once
// The screen size cameras fill, until the screen manager lands: the
// player's screen service, unless an override is set (tests; 0 clears it).
int ScreenWidth();
int ScreenHeight();
void SetScreenSizeForSeam(int width, int height);
