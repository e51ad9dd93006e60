// The documentation's pictures: scripts/make-pictures.sh makes them again from the tool, the examples and the studio,
// and they must equal the committed ones pixel for pixel; the README or a page in docs/ shows each of them.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One test runs the script into a scratch folder and works from the list of PNG files it leaves
// there. That list is first compared with the committed folder's, then each picture is compared by
// size and by pixels, and last each name is looked up in the text of the Markdown pages. Size and
// pixel differences are recorded without ending the test, so a single run names each picture that
// has changed.
const QString kSource = QStringLiteral(LUSTREL_SOURCE_DIR);

TEST(Pictures, CommittedOnesAreWhatTheScriptMakesNow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess script;
    // With the channels merged, readAll() in the failure message below holds the script's errors
    // along with its output.
    script.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{kSource + "/scripts/make-pictures.sh", "--tool", LUSTREL_RENDER, "--example",
                          LUSTREL_EXAMPLE, "--studio", LUSTREL_STUDIO, "--plain", LUSTREL_PLAIN_EXAMPLE,
                          "--plugins", LUSTREL_PLUGINS};
#ifdef LUSTREL_QUICK_EXAMPLE
    arguments << "--quick-example" << LUSTREL_QUICK_EXAMPLE;
#endif
    arguments << dir.path();
    script.start("bash", arguments);
    ASSERT_TRUE(script.waitForFinished(120000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAll().toStdString();

    const QDir committed(kSource + "/docs/images");
    const QStringList made = QDir(dir.path()).entryList({"*.png"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(made.isEmpty());
    QStringList expected = committed.entryList({"*.png"}, QDir::Files, QDir::Name);
#ifndef LUSTREL_QUICK_EXAMPLE
    expected.removeAll("quick-example.png"); // a build without Qt Quick makes no picture of its example
#endif
    // A mismatch here does not end the test, so the pictures that were made are still compared one
    // by one.
    EXPECT_EQ(expected, made)
        << "docs/images holds other pictures than scripts/make-pictures.sh makes";
    for (const QString& name : made) {
        const QImage now = QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
        const QImage before = QImage(committed.filePath(name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(now.isNull()) << name.toStdString();
        // A picture with no committed file loads as a null image and is reported here as 0x0.
        // Going on to the next name also keeps the pixel loop from reading outside the smaller
        // picture.
        if (before.size() != now.size()) {
            ADD_FAILURE() << "docs/images/" << name.toStdString() << " is " << before.width() << "x"
                          << before.height() << ", the tool makes " << now.width() << "x" << now.height()
                          << " now (scripts/make-pictures.sh makes them again)";
            continue;
        }
        int differ = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) differ += now.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(differ, 0) << "pixels of docs/images/" << name.toStdString()
                             << " differ from what the tool makes now (scripts/make-pictures.sh makes them again)";
    }

    QFile readme(kSource + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    QString pages;
    const QDir docs(kSource + "/docs");
    for (const QString& page : docs.entryList({"*.md"}, QDir::Files)) {
        QFile file(docs.filePath(page));
        if (file.open(QIODevice::ReadOnly)) pages += QString::fromUtf8(file.readAll());
    }
    // The README links from the root and the pages from docs/, hence the two prefixes. The opening
    // bracket and folder make the whole name count: a link to quick-example.png does not pass for
    // example.png.
    for (const QString& name : made)
        EXPECT_TRUE(text.contains("(docs/images/" + name + ")") || pages.contains("(images/" + name + ")"))
            << "neither README.md nor a page in docs/ shows " << name.toStdString();
}

} // namespace
