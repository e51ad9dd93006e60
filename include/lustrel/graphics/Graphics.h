#pragma once
// Fonts, pictures, canvases and bitmaps over the GDI-style drawing layer.

#include <lustrel/system/Classes.h>
#include <lustrel/graphics/Gdi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QImage;

namespace lustrel {

enum : uint8_t { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, RUSSIAN_CHARSET = 204 };

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t; // a set of TFontStyle bits

class TFont : public TPersistent {
public:
    TFont() = default;
    void Assign(const TPersistent* source) override;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    // Negative: the character height in pixels; positive: the cell height (character plus internal leading).
    int Height() const { return FHeight; }
    void SetHeight(int height);
    // Points at 96 pixels per inch; writing it sets Height to its negative pixel equivalent.
    int Size() const;
    void SetSize(int size);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    uint8_t Charset() const { return FCharset; }
    void SetCharset(uint8_t charset);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);

    // Raised after every change.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent onChange) { FOnChange = std::move(onChange); }
    // Grows with every change, so that renderers can keep what they derived from a font.
    uint64_t Version() const { return FVersion; }

private:
    void Changed();

    TNotifyEvent FOnChange;
    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TColor FColor = clWindowText;
    uint8_t FCharset = DEFAULT_CHARSET;
    TFontStyles FStyle = 0;
    uint64_t FVersion = 1;
};

class TBrush {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }

private:
    TColor FColor = clWhite;
};

class TPen {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }

private:
    TColor FColor = clBlack;
};

class TCanvas;

class TGraphic : public TPersistent {
public:
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws at natural size with the top-left pixel at (x, y), honouring the graphic's own transparency.
    virtual void Draw(TCanvas* canvas, int x, int y) const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
};

// An icon image: the largest, deepest entry of ICO data, or an image, held as premultiplied 0xAARRGGBB pixels.
// Width and Height are logical; the pixels may be more (an image of device pixel ratio 2 has twice as many per
// side). A surface whose device size matches the pixels takes them as they are; others get them scaled, crisp by
// whole multiples and filtered otherwise.
class TIcon : public TGraphic {
public:
    bool Empty() const override { return FPixels.empty(); }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void Draw(TCanvas* canvas, int x, int y) const override;
    std::unique_ptr<TGraphic> Clone() const override;
    void Assign(const TPersistent* source) override;

    // Raises EInvalidGraphic for data that is not a readable icon; the icon is then unchanged.
    void LoadFromData(const std::vector<uint8_t>& ico);
    // Any format; the logical size is the image's size over its device pixel ratio. Raises EInvalidGraphic for an
    // empty image, a logical side above 256 or more pixels than a surface of the largest ratio could show; the
    // icon is then unchanged. An icon loaded this way has no ICO data.
    void LoadFromImage(const QImage& image);
    const std::vector<uint8_t>& Data() const { return FData; }
    // PixelWidth x PixelHeight premultiplied pixels, row by row.
    const std::vector<uint32_t>& Pixels() const { return FPixels; }
    int PixelWidth() const { return FPixelWidth; }
    int PixelHeight() const { return FPixelHeight; }
    // The premultiplied pixels drawn at a device size.
    const std::vector<uint32_t>& PixelsAt(int width, int height) const;

private:
    int FWidth = 0, FHeight = 0;
    int FPixelWidth = 0, FPixelHeight = 0;
    std::vector<uint32_t> FPixels;
    std::vector<uint8_t> FData; // the ICO bytes it was loaded from
    // The last device size drawn and its pixels.
    mutable int FScaledWidth = 0, FScaledHeight = 0;
    mutable std::vector<uint32_t> FScaled;
};

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// Holds at most one graphic, which it owns.
class TPicture : public TPersistent {
public:
    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic) { FGraphic = std::move(graphic); }
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    // Copies the other picture's graphic (none for nullptr).
    void Assign(const TPersistent* source) override;

    // The stored picture format: a length byte and a graphic class name ("TIcon"), then that graphic's data.
    // Empty data clears the picture. Raises EInvalidGraphic for an unknown class or unreadable data, leaving
    // the picture unchanged.
    void LoadFromStoredData(const std::vector<uint8_t>& data);

private:
    std::unique_ptr<TGraphic> FGraphic;
};

class TCanvas {
public:
    explicit TCanvas(TSurface* surface = nullptr);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The device context with the brush, pen and font of this canvas selected.
    HDC Handle();
    TSurface* Surface() const { return FContext.Surface; }
    void SetOnChange(std::function<void(const TRect&)> onChange) { FContext.OnChange = std::move(onChange); }

    TBrush* Brush() { return &FBrush; }
    TPen* Pen() { return &FPen; }
    TFont* Font() { return &FFont; }
    // Copies `font` into this canvas's font.
    void SetFont(const TFont* font) { FFont.Assign(font); }

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    TPoint PenPos() const { return FContext.PenPos; }
    void FrameRect(const TRect& rect);
    void FillRect(const TRect& rect);
    void Draw(int x, int y, const TGraphic* graphic);

    // CLR_INVALID (-1) outside the surface.
    TColor Pixels(int x, int y);
    // Ignored outside the surface; system colours are resolved.
    void SetPixels(int x, int y, TColor color);

private:
    TDeviceContext FContext;
    TBrush FBrush;
    TPen FPen;
    TFont FFont;
};

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // In logical pixels; the surface holds them at the bitmap's device pixel ratio.
    int Width() const { return FSurface.LogicalWidth(); }
    int Height() const { return FSurface.LogicalHeight(); }
    // Keep the pixels the sizes share; new ones start white. Huge sizes raise EOutOfResources.
    void SetWidth(int width) { FSurface.SetSize(width, FSurface.LogicalHeight()); }
    void SetHeight(int height) { FSurface.SetSize(FSurface.LogicalWidth(), height); }
    void SetSize(int width, int height) { FSurface.SetSize(width, height); }
    double DevicePixelRatio() const { return FSurface.Ratio(); }
    void SetDevicePixelRatio(double ratio) { FSurface.SetRatio(ratio); }
    TCanvas* Canvas() { return &FCanvas; }
    TSurface& Surface() { return FSurface; }
    const TSurface& Surface() const { return FSurface; }

private:
    TSurface FSurface;
    TCanvas FCanvas{&FSurface};
};

} // namespace lustrel
