#pragma once
// The displays' part of a frame: bind the main display surface, end the
// frame on every display, present every display's surface.
void BeginMainDisplayFrame();
void EndFrameRenderingOnDisplays();
void PresentDisplays();
