// Picture checks before decoding: format by magic bytes, size from the header, and a decode
// that gives top-down RGBA rows.
#include "platform/core/background_task.h"
#include "platform/image/picture_decode.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The pointer borrows the string's own buffer, so the string has to outlive the call that reads
// it. The length travels separately as size(), because picture data may hold zero bytes.
const uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// One row of the header table. The ok flag decides what is compared: format, width and height when
// it is true, otherwise only error, which is a part of the message and not the whole of it.
struct HeaderCase {
    const char* name;
    std::string data;
    bool ok;
    pv::PictureFormat format;
    int width, height;
    const char* error;
};

TEST(PictureHeader, ReadsFormatAndSizeOrRefuses) {
    // The refused rows cut or bend a header at one place each. Eight bytes are just the PNG
    // signature, so IHDR is what the reader lacks; 0x80000000 has its top bit set and would be
    // negative as a signed 32-bit width. The junk row gives its length of 9 explicitly, since a
    // plain literal would end at its first zero byte.
    const HeaderCase cases[] = {
        {"png", pvtest::makePng(7, 3), true, pv::PictureFormat::Png, 7, 3, ""},
        {"jpeg", pvtest::makeJpeg(9, 5), true, pv::PictureFormat::Jpeg, 9, 5, ""},
        {"png header 5000", pvtest::pngHeaderOnly(5000, 5000), true, pv::PictureFormat::Png, 5000, 5000, ""},
        {"jpeg header after APP0", pvtest::jpegHeaderOnly(640, 480), true, pv::PictureFormat::Jpeg, 640, 480,
         ""},
        {"empty", "", false, {}, 0, 0, "not a PNG or JPEG"},
        {"gif", "GIF89a\x01\x00\x01\x00", false, {}, 0, 0, "not a PNG or JPEG"},
        {"html", "<html>nope</html>", false, {}, 0, 0, "not a PNG or JPEG"},
        {"png signature only", pvtest::pngHeaderOnly(4, 4).substr(0, 8), false, {}, 0, 0, "IHDR"},
        {"png zero width", pvtest::pngHeaderOnly(0, 4), false, {}, 0, 0, "invalid size"},
        {"png negative width", pvtest::pngHeaderOnly(0x80000000u, 4), false, {}, 0, 0, "invalid size"},
        {"jpeg without frame", pvtest::jpegHeaderOnly(8, 8).substr(0, 22), false, {}, 0, 0, "frame header"},
        {"jpeg zero height", pvtest::jpegHeaderOnly(8, 0), false, {}, 0, 0, "invalid size"},
        {"jpeg junk after SOI", std::string("\xFF\xD8\xFF\x00\x00junk", 9), false, {}, 0, 0, "JPEG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto header = pv::readPictureHeader(bytes(c.data), c.data.size());
        // A mismatch has to stop here, because the branch below reads either a header or an error,
        // and which one exists depends on this flag.
        ASSERT_EQ(header.ok(), c.ok) << header.error();
        if (c.ok) {
            EXPECT_EQ(header->format, c.format);
            EXPECT_EQ(header->width, c.width);
            EXPECT_EQ(header->height, c.height);
        } else {
            // An empty text is found in any string, so a refused row needs a non-empty error or
            // this check proves nothing.
            EXPECT_NE(header.error().find(c.error), std::string::npos) << header.error();
        }
    }
}

TEST(PictureDecode, PngGivesExactTopDownRgba) {
    std::string png = pvtest::makePng(5, 4);
    auto pic = pv::decodePicture(bytes(png), png.size(), 4096);
    ASSERT_TRUE(pic.ok()) << pic.error();
    ASSERT_EQ(pic->width, 5);
    ASSERT_EQ(pic->height, 4);
    // Four bytes a pixel and no padding between rows: 5 x 4 x 4 = 80. The lambda below indexes
    // without bounds checks and relies on this size.
    ASSERT_EQ(pic->rgba.size(), 5u * 4u * 4u);
    auto px = [&](int x, int y) {
        // The 5 is the picture's width. Pixel (4, 3) starts at (3 * 5 + 4) * 4 = 76, the last four
        // bytes of the 80.
        const uint8_t* p = &pic->rgba[size_t(y * 5 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // One corner is pure red and the other pure blue, so a decoder that delivered BGRA would fail
    // on both.
    EXPECT_EQ(px(0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(px(4, 3), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(px(2, 1), (std::vector<int>{0, 255, 0, 255}));
}

TEST(PictureDecode, JpegDecodesToItsSize) {
    std::string jpg = pvtest::makeJpeg(32, 16);
    auto pic = pv::decodePicture(bytes(jpg), jpg.size(), 4096);
    ASSERT_TRUE(pic.ok()) << pic.error();
    EXPECT_EQ(pic->width, 32);
    EXPECT_EQ(pic->height, 16);
    // Lossy, but the middle is clearly green.
    const uint8_t* mid = &pic->rgba[size_t(8 * 32 + 16) * 4];
    // The pointer is at x = 16, y = 8, byte (8 * 32 + 16) * 4 = 1088. Loose bounds on green and
    // red leave room for what JPEG compression changes.
    EXPECT_GT(mid[1], 200);
    EXPECT_LT(mid[0], 60);
}

TEST(PictureDecode, RefusesOversizedAndForgedPictures) {
    // The first rows hold sizes over maxSide, two of them with no pixel data at all, so the size
    // must be refused from the header alone. The later rows pass the size check and fail on their
    // contents. A PNG signature and IHDR chunk take 8 + 25 = 33 bytes, so the cut at 60 falls in
    // what follows them.
    struct Case {
        const char* name;
        std::string data;
        int maxSide;
        const char* error;
    } cases[] = {
        {"5000x5000 png header", pvtest::pngHeaderOnly(5000, 5000), 4096,
         "5000x5000 is larger than 4096x4096"},
        {"wide jpeg header", pvtest::jpegHeaderOnly(4097, 10), 4096, "4097x10 is larger"},
        {"real png over a small limit", pvtest::makePng(40, 20), 32, "40x20 is larger than 32x32"},
        {"png header then junk", pvtest::pngHeaderOnly(4, 4), 4096,
         "PNG picture with a chunk that runs past the end"},
        {"jpeg header then junk", pvtest::jpegHeaderOnly(4, 4), 4096, "cannot decode JPG"},
        {"png truncated", pvtest::makePng(64, 64).substr(0, 60), 4096,
         "PNG picture with a chunk that runs past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pic = pv::decodePicture(bytes(c.data), c.data.size(), c.maxSide);
        ASSERT_FALSE(pic.ok());
        EXPECT_NE(pic.error().find(c.error), std::string::npos) << pic.error();
    }
}

// A picture that fails to decode leaves SDL's error text in the decoding thread's storage, which
// SDL frees by itself only on its own threads. Under the sanitizers this test's program fails at
// exit when the worker threads leaked it (as they did, once per thread and failed decode).
TEST(PictureDecode, FailedDecodesOnWorkerThreadsLeaveNothingBehind) {
    // The header is valid and small, so the decode gets past the size check and fails in the
    // decoder itself. The jobs below capture this string by reference, so it is declared outside
    // the pool's block.
    const std::string forged = pvtest::jpegHeaderOnly(4, 4) + std::string(64, '\x5a');
    using Decode = pv::Lazy<pv::Result<pv::DecodedPicture>>;
    // Held outside the block, so the results can still be read once the pool is gone.
    std::vector<std::shared_ptr<Decode>> decodes;
    {
        pv::BackgroundJobs jobs(3);
        for (int i = 0; i < 6; ++i) {
            decodes.push_back(std::make_shared<Decode>(
                [&forged] { return pv::decodePicture(bytes(forged), forged.size(), 4096, false); }));
            jobs.post(decodes.back());
        }
        // Waiting inside the block means each decode has run before the pool is destroyed,
        // whatever its destructor would do with queued jobs.
        for (const auto& d : decodes)
            while (!d->isDone())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const auto& d : decodes) {
        ASSERT_FALSE(d->get().ok());
        EXPECT_NE(d->get().error().find("cannot decode JPG"), std::string::npos) << d->get().error();
    }
}

// A picture of w x h RGBA pixels, each given by f(x, y).
template <class F>
pv::DecodedPicture picture(int w, int h, F&& f) {
    pv::DecodedPicture p;
    p.width = w;
    p.height = h;
    // With y in the outer loop the rows are appended top to bottom, so pixel (x, y) starts at (y *
    // w + x) * 4.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // f has to return four values from 0 to 255, since they are narrowed to bytes when
            // they are appended.
            std::vector<int> c = f(x, y);
            p.rgba.insert(p.rgba.end(), c.begin(), c.end());
        }
    return p;
}

TEST(PictureShrink, FitsTheLongerSideKeepingProportions) {
    // The shorter side is scaled by the same factor and rounded: 1000 * 1024 / 3000 = 341.3 gives
    // 341. A picture that already fits, like 800 x 600, is not enlarged. For 5000 x 2 the height
    // would be 0.4, but a side never drops below 1 pixel.
    const struct {
        int w, h, fit, wantW, wantH;
    } cases[] = {
        {4096, 4096, 1024, 1024, 1024}, {3000, 1000, 1024, 1024, 341}, {1000, 3000, 1024, 341, 1024},
        {1024, 1024, 1024, 1024, 1024}, {800, 600, 1024, 800, 600},    {5000, 2, 1000, 1000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " into " << c.fit);
        // With a single colour throughout, averaging cannot change a pixel, so this table tests
        // sizes only.
        auto p = picture(c.w, c.h, [](int, int) { return std::vector<int>{10, 20, 30, 255}; });
        pv::shrinkToFit(p, c.fit);
        EXPECT_EQ(p.width, c.wantW);
        EXPECT_EQ(p.height, c.wantH);
        ASSERT_EQ(p.rgba.size(), size_t(c.wantW) * size_t(c.wantH) * 4);
        EXPECT_EQ((std::vector<int>{p.rgba[0], p.rgba[1], p.rgba[2], p.rgba[3]}),
                  (std::vector<int>{10, 20, 30, 255}));
    }
}

TEST(PictureShrink, AveragesEachCellWeightingColoursByAlpha) {
    // 4 x 2 into 2 x 1: left cell red and blue, right cell white and clear black.
    auto p = picture(4, 2, [](int x, int y) {
        if (x < 2) return y == 0 ? std::vector<int>{255, 0, 0, 255} : std::vector<int>{0, 0, 255, 255};
        return x == 2 ? std::vector<int>{255, 255, 255, 255} : std::vector<int>{0, 0, 0, 0};
    });
    pv::shrinkToFit(p, 2);
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 1);
    // Two red and two blue pixels share the left cell: 2 * 255 / 4 = 127.5, rounded to 128 for
    // each. In the right cell alpha averages to 128 the same way, while white is divided by the
    // summed alpha, 255 * 510 / 510 = 255; a plain average would give grey.
    EXPECT_EQ(std::vector<int>(p.rgba.begin(), p.rgba.begin() + 4), (std::vector<int>{128, 0, 128, 255}));
    // The clear pixels lend no black: still white, half covered.
    EXPECT_EQ(std::vector<int>(p.rgba.begin() + 4, p.rgba.end()), (std::vector<int>{255, 255, 255, 128}));
}

} // namespace
