#pragma once
// A button's icon as the form stores it ("Icon.Data": a length byte, "TIcon", then the ICO bytes), made from an
// icon or image file the user picks, and shown by the studio's Qt buttons.

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace studio {

// The stored picture data for ICO bytes (empty for empty bytes: no icon).
std::vector<uint8_t> PictureData(const std::vector<uint8_t>& ico);

// An .ico file as it is; any other image Qt reads (at most 256 pixels a side) as an ICO holding it as PNG.
// Returns the stored picture data; Exception naming the file when it cannot be read or is no usable icon.
std::vector<uint8_t> IconFileData(const QString& path);

// The picture the stored data shows (a null image for no icon); Exception for data that is no icon.
QImage IconImage(const std::vector<uint8_t>& pictureData);

} // namespace studio
