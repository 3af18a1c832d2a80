// Asset pictures get the header check of downloads: a tiny file that claims a huge size is
// refused before any decoder allocates for it.
#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <string>

namespace pv {
namespace {

const std::string kPictures = PV_SOURCE_DIR "/tests/fixtures/pictures/";

TEST(PictureFiles, BadPicturesAreClearErrorsBeforeDecoding) {
    struct Case {
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"huge_header.png", "huge_header.png: picture of 60000x60000 is larger than 8192x8192"},
        {"huge_header.jpg", "huge_header.jpg: picture of 65000x65000 is larger than 8192x8192"},
        {"truncated.png", "truncated.png: PNG picture with a chunk that runs past the end of the file"},
        {"not_a_picture.png", "not_a_picture.png: not a PNG or JPEG picture"},
        // Found by fuzzing: 95 bytes whose data chunk claims 1.2 GB kept libpng busy for a minute.
        {"chunk_past_end.png",
         "chunk_past_end.png: PNG picture with a chunk that runs past the end of the file"},
        // Every scan is a pass over the whole picture: thousands make a CPU bomb of a small file.
        {"many_scans.jpg", "many_scans.jpg: JPEG picture with more than 256 scans"},
        {"missing.png", "missing.png: cannot read picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto t = Texture::loadFile(kPictures + c.file);
        ASSERT_FALSE(t.ok());
        EXPECT_NE(t.error().find(c.expected), std::string::npos) << t.error();
    }
    auto good = Texture::loadFile(kPictures + "good_2x2.png");
    ASSERT_TRUE(good.ok()) << good.error();
    EXPECT_EQ((*good)->width(), 2);
    EXPECT_EQ((*good)->height(), 2);
    auto progressive = Texture::loadFile(kPictures + "good_progressive.jpg"); // ten scans
    ASSERT_TRUE(progressive.ok()) << progressive.error();
    EXPECT_EQ((*progressive)->width(), 8);
    EXPECT_EQ((*progressive)->height(), 6);
}

} // namespace
} // namespace pv
