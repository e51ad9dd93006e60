#pragma once
// Canvas and bitmap over the GDI-style drawing layer.

#include "Gdi.h"

class TCanvas {
public:
    explicit TCanvas(TSurface* surface = nullptr) { FContext.Surface = surface; }
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() { return &FContext; }
    void SetSurface(TSurface* surface) { FContext.Surface = surface; }

    // CLR_INVALID (-1) outside the surface.
    TColor Pixels(int x, int y) const;
    // Ignored outside the surface; system colours are resolved.
    void SetPixels(int x, int y, TColor color);

private:
    TDeviceContext FContext;
};

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FSurface.Width(); }
    int Height() const { return FSurface.Height(); }
    // Keep the pixels the sizes share; new ones start white.
    void SetWidth(int width) { FSurface.SetSize(width, FSurface.Height()); }
    void SetHeight(int height) { FSurface.SetSize(FSurface.Width(), height); }
    void SetSize(int width, int height) { FSurface.SetSize(width, height); }
    TCanvas* Canvas() { return &FCanvas; }
    TSurface& Surface() { return FSurface; }
    const TSurface& Surface() const { return FSurface; }

private:
    TSurface FSurface;
    TCanvas FCanvas{&FSurface};
};

constexpr TColor CLR_INVALID = -1;
