// Large pictures: a 48-megapixel photo is known by its header and stored as it is, as a picture
// document, a cover and a picture of a page, in little memory; only a picture that must be
// converted is decoded, and one with more pixels than the bound is refused before it is.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "test_documents.h"

namespace {

// Far below the 192 MB that decoding the photo takes, above what reading its header needs.
constexpr long kUndecodedKilobytes = 150 * 1024;

// An 8000x6000 JPEG of one grey at the lowest quality: 48 megapixels in a few hundred kilobytes.
void MakeLargeJpeg(const std::string& path)
{
    QImage image(8000, 6000, QImage::Format_Grayscale8);
    image.fill(128);
    QImageWriter writer(QString::fromStdString(path), "jpeg");
    writer.setQuality(1);
    ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
}

void Put16(std::string& bytes, unsigned value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, unsigned value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// A black-and-white BMP of width x height pixels, one bit each.
std::string MonochromeBmp(unsigned width, unsigned height)
{
    const unsigned rowBytes = (width + 31) / 32 * 4;
    const unsigned headers = 14 + 40 + 8;
    std::string bmp = "BM";
    Put32(bmp, headers + rowBytes * height);
    Put32(bmp, 0);
    Put32(bmp, headers);
    Put32(bmp, 40);
    Put32(bmp, width);
    Put32(bmp, height);
    Put16(bmp, 1);
    Put16(bmp, 1);
    Put32(bmp, 0);
    Put32(bmp, rowBytes * height);
    Put32(bmp, 2835);
    Put32(bmp, 2835);
    Put32(bmp, 2);
    Put32(bmp, 0);
    Put32(bmp, 0x00000000);
    Put32(bmp, 0x00FFFFFF);
    bmp.append(static_cast<size_t>(rowBytes) * height, '\x55');
    return bmp;
}

TEST(FoliomakeLargePictures, APhotoOf48MegapixelsIsStoredAsItIs)
{
    TempFolder folder;
    MakeLargeJpeg(folder / "photo.jpg");
    const std::string photo = ReadFileBytes(folder / "photo.jpg");
    WriteFileBytes(folder / "page.html", "<p>The quay at dawn</p><img src='photo.jpg' alt='Quay'>");
    WriteFileBytes(folder / "notes.txt", "Notes from the quay");
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        size_t pictures;
        const char* coverItem;  // the manifest item of the photo when it is the cover
    } kUses[] = {
        {"as the document", {folder / "photo.jpg", folder / "document.epub"}, 1, ""},
        {"as the cover", {"-cover", folder / "photo.jpg", folder / "notes.txt", folder / "cover.epub"}, 1,
         "images/cover.jpg"},
        {"inside a page", {folder / "page.html", folder / "page.epub"}, 1, ""},
    };
    std::vector<std::string> books;
    for (const auto& use : kUses) {
        SCOPED_TRACE(use.label);
        const MeasuredRun measured = RunFoliomakeMeasured(use.arguments);
        ASSERT_EQ(measured.run.exitCode, 0) << measured.run.errors;
        EXPECT_EQ(measured.run.errors, "");
        EXPECT_LT(measured.peakKilobytes, kUndecodedKilobytes);
        books.push_back(use.arguments.back());
        const EpubBook book = ReadEpubBook(books.back());
        ASSERT_EQ(book.Pictures().size(), use.pictures);
        size_t photos = 0;
        for (const std::string& picture : book.Pictures())
            photos += book.entries.at(picture) == photo;
        EXPECT_EQ(photos, 1u);
        if (*use.coverItem) {
            const pugi::xml_node item = book.package->child("package").child("manifest").find_child_by_attribute(
                "item", "properties", "cover-image");
            EXPECT_STREQ(item.attribute("href").value(), use.coverItem);
            EXPECT_STREQ(item.attribute("media-type").value(), "image/jpeg");
        }
    }
    EXPECT_EQ(EpubCheckErrors(books), "");
}

TEST(FoliomakeLargePictures, AConvertedPictureBeyondThePixelBoundIsRefusedUndecoded)
{
    TempFolder folder;
    // 54 million pixels in 7 MB; decoded they would take 216 MB.
    WriteFileBytes(folder / "scan.bmp", MonochromeBmp(9000, 6000));
    WriteFileBytes(folder / "small.bmp", MonochromeBmp(90, 60));
    WriteFileBytes(folder / "page.html", "<p>Scans</p><img src='scan.bmp' alt='Large scan'><img src='small.bmp' alt='Small'>");
    const std::string refusal = folder / "scan.bmp" + " has too many pixels to convert (9000x6000, at most 50 million)";

    const MeasuredRun input = RunFoliomakeMeasured({folder / "scan.bmp", folder / "scan.epub"});
    EXPECT_EQ(input.run.exitCode, 1);
    EXPECT_EQ(input.run.errors, "foliomake: " + refusal + "\n");
    EXPECT_LT(input.peakKilobytes, kUndecodedKilobytes);
    EXPECT_FALSE(FileExists(folder / "scan.epub"));

    const ToolRun cover = RunFoliomake({"-cover", folder / "scan.bmp", folder / "page.html", folder / "page.epub"});
    ASSERT_EQ(cover.exitCode, 0) << cover.errors;
    EXPECT_EQ(cover.errors, "foliomake: the book has no cover: " + refusal + "\n");
    const EpubBook book = ReadEpubBook(folder / "page.epub");
    ASSERT_EQ(book.Pictures().size(), 1u);
    EXPECT_EQ(book.entries.at(book.Pictures()[0]).substr(1, 3), "PNG");
    EXPECT_NE(book.AllText().find("Large scan"), std::string::npos);
    EXPECT_EQ(EpubCheckErrors({folder / "page.epub"}), "");
}

}  // namespace
