/*
 * Checks the icon data made from files on disk: an image is converted to an icon, an .ico file is
 * kept as it is, and both get a six-byte name in front. IconImage turns the data back into an
 * image, which shows what was stored. A file that cannot be used is refused with a message that
 * holds its name.
 */
#include "IconFile.h"

#include <lustrel/graphics/Graphics.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace studio;
using lustrel::Exception;

namespace {

class StudioIconFile : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = FDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString WriteImage(const QString& name, const QImage& image)
    {
        const QString path = FDir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir FDir;
};

TEST_F(StudioIconFile, AnImageBecomesAnIconThatShowsIt)
{
    // Unequal sides and one blue pixel in the far corner would show a swapped size or a flipped
    // picture.
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    image.setPixelColor(19, 9, QColor(0, 0, 255, 255));
    const std::vector<uint8_t> data = IconFileData(WriteImage(QStringLiteral("red.png"), image));
    // The code below steps six bytes into the data, so shorter data must end the test here.
    ASSERT_GT(data.size(), 6u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 6), "\x05TIcon");
    const QImage shown = IconImage(data);
    ASSERT_EQ(shown.size(), QSize(20, 10));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(19, 9), QColor(0, 0, 255));

    // An .ico file is kept byte for byte.
    const QByteArray ico(reinterpret_cast<const char*>(data.data()) + 6, qsizetype(data.size() - 6));
    // The data without its first six bytes is a complete .ico file, and reading that has to put
    // the same six back.
    EXPECT_EQ(IconFileData(Write(QStringLiteral("red.ico"), ico)), data);
    EXPECT_TRUE(IconImage({}).isNull());
}

TEST_F(StudioIconFile, WhatIsNoIconIsRefusedByName)
{
    // One pixel over the limit in width alone: a single side is enough to be refused.
    QImage large(257, 4, QImage::Format_ARGB32);
    large.fill(Qt::white);
    struct Case {
        const char* name;
        QString path;
        std::string message;
    };
    // The broken icon is given its length, 6, because the literal would otherwise end at its first
    // zero byte.
    const Case cases[] = {
        {"missing", FDir.filePath(QStringLiteral("missing.png")), "Cannot read"},
        {"text", Write(QStringLiteral("notes.txt"), "not an image"), "is no icon or image"},
        {"too large", WriteImage(QStringLiteral("large.png"), large), "larger than 256 pixels"},
        {"a broken icon", Write(QStringLiteral("broken.ico"), QByteArray("\0\0\1\0\1\0", 6)), "Invalid icon data"},
    };
    for (const Case& c : cases) {
        try {
            IconFileData(c.path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().find(c.message), std::string::npos) << c.name << ": " << error.Message();
            EXPECT_NE(error.Message().find(QFileInfo(c.path).fileName().toStdString()), std::string::npos)
                << c.name << ": " << error.Message();
        }
    }
}

} // namespace
