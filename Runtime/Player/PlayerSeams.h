#pragma once
// Stand-ins for the screen until the screen manager lands: the size in
// pixels that cameras fill. Tests and the player set it.
int ScreenWidth();
int ScreenHeight();
void SetScreenSizeForSeam(int width, int height);
