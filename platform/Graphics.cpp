#include "Graphics.h"

TColor TCanvas::Pixels(int x, int y) const
{
    const TSurface* surface = FContext.Surface;
    if (!surface || !surface->Contains(x, y)) return CLR_INVALID;
    return RGBFromPixel(surface->Pixel(x, y));
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    TSurface* surface = FContext.Surface;
    if (!surface || !surface->Contains(x, y)) return;
    surface->SetPixel(x, y, PixelFromRGB(ColorToRGB(color)));
}
