#pragma once

// Screen facts drawing needs. Our platforms have no palette displays, so
// there is never a DrawDib handle and drawing always takes the plain path.

using DrawDibHandle = void*;

// Bits per pixel of the screen: taken from the installed backend on first use
// and kept for the run; resCancelled while no backend is installed.
int GetScreenDepth();
// Always null here.
DrawDibHandle GetDrawDib();
// Forgets the depth taken, so that the next call asks the backend again
// (tests that install screens of other depths).
void ResetSystemInfo();
