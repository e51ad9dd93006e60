#include <lustrel/graphics/Graphics.h>
#include "FuzzApplication.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace lustrel;

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    StartApplication<QGuiApplication>(argv);
    return 0;
}

// Stored picture data and bare ICO data either load or raise EInvalidGraphic, leaving the object as it was;
// whatever loaded draws anywhere on a bitmap, partly outside it too, without touching memory outside it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TBitmap bitmap;
    bitmap.SetSize(40, 40);
    const std::vector<uint8_t> bytes(data, data + size);

    TPicture picture;
    try {
        picture.LoadFromStoredData(bytes);
    } catch (const EInvalidGraphic&) {
        if (picture.Graphic()) __builtin_trap();
    }
    if (const TGraphic* graphic = picture.Graphic()) {
        bitmap.Canvas()->Draw(-3, 5, graphic);
        bitmap.Canvas()->Draw(30, 30, graphic);
    }

    TIcon icon;
    try {
        icon.LoadFromData(bytes);
    } catch (const EInvalidGraphic&) {
        if (!icon.Empty()) __builtin_trap();
    }
    bitmap.Canvas()->Draw(20, -7, &icon);
    return 0;
}
