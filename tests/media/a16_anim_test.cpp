// A16 animations: the frame index, next, seek over key and delta frames,
// rewind, colour changes and the failures of single records.
#include "media/tcc_image.h"

#include "kit/tcc_writer.h"

#include <gtest/gtest.h>

#include <set>

namespace qzt::a16_anim_test {
namespace {

using test::TccRecord;

// A film whose frame f changes one pixel of the one before; key frames hold
// the whole picture, the others only the change. frames[f] is what frame f
// must look like, however it was reached.
struct Film {
    std::vector<TccRecord> records;
    std::vector<TccPlanes> frames;

    std::vector<uint8_t> bytes() const { return test::a16File(records); }
};

Film film(int count, const std::set<int>& keys) {
    Film f;
    TccPlanes picture = test::tccPlanesOf(8, 2, true, [](uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{uint8_t(x), uint8_t(y), 0, 255};
    });
    for (int n = 0; n < count; ++n) {
        if (n > 0) {
            const size_t i = size_t(n * 5) % 16;
            picture.red[i] = uint8_t(n + 100);
            picture.alpha[i] = uint8_t(n);
        }
        f.records.push_back(test::tccEncode(picture, keys.count(n) ? nullptr : &f.frames.back()));
        f.frames.push_back(picture);
    }
    return f;
}

TccPlanes withAdd(TccPlanes planes, TccColorAdd add) {
    add.apply(planes);
    return planes;
}

// Loaded and played with next until frame n shows.
A16Anim playedTo(const Film& f, int n) {
    A16Anim anim;
    EXPECT_TRUE(anim.load(f.bytes()));
    for (int i = 0; i <= n; ++i) EXPECT_TRUE(anim.next());
    EXPECT_EQ(anim.curFrame, n);
    return anim;
}

TEST(A16Anim, LoadFailures) {
    std::vector<uint8_t> cut = film(1, {0}).bytes();
    cut.pop_back();
    TccRecord broken;
    broken.width = broken.height = 1;
    broken.red = test::TccStream().fill(18, 1).bytes;  // past the 17-byte plane
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
        int frameCount;
    } cases[] = {
        {"empty", {}, "A16 ohne Bilder", 0},
        {"first record one byte short", cut, "A16 ohne Bilder", 0},
        {"first record damaged", broken.bytes(), "A16: Bild 0 fehlerhaft", 1},
    };
    for (const Case& c : cases) {
        A16Anim anim;
        std::string error;
        EXPECT_FALSE(anim.load(c.bytes, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(anim.data, c.bytes) << c.what;  // kept even so
        EXPECT_EQ(anim.frameCount, c.frameCount) << c.what;
    }
    A16Anim anim;
    anim.load(cut);
    EXPECT_EQ(anim.dataPos, -1);
    EXPECT_FALSE(anim.next());
    anim.load(broken.bytes());
    EXPECT_EQ(anim.dataPos, 28);  // as the common step left it
}

TEST(A16Anim, Index) {
    Film longFilm = film(1, {0});
    longFilm.records.resize(301, longFilm.records[0]);
    A16Anim anim;
    ASSERT_TRUE(anim.load(longFilm.bytes()));
    EXPECT_EQ(anim.frameCount, 300);
    const int64_t recordSize = int64_t(longFilm.records[0].bytes().size());
    EXPECT_EQ(anim.frameOffset[299], 299 * recordSize);

    std::vector<uint8_t> bytes = film(3, {0, 2}).bytes();
    ASSERT_TRUE(anim.load(bytes));
    EXPECT_EQ(anim.frameCount, 3);
    EXPECT_TRUE(anim.keyFrame[0]);
    EXPECT_FALSE(anim.keyFrame[1]);
    EXPECT_TRUE(anim.keyFrame[2]);
    EXPECT_EQ(anim.frameOffset[3], -1);

    bytes = film(2, {0}).bytes();
    bytes.pop_back();  // the second record lacks one stream byte
    ASSERT_TRUE(anim.load(bytes));
    EXPECT_EQ(anim.frameCount, 1);
    EXPECT_EQ(anim.frameOffset[1], -1);
}

TEST(A16Anim, NextShowsFrameZeroFirstThenDecodes) {
    const Film f = film(4, {0});
    A16Anim anim;
    ASSERT_TRUE(anim.load(f.bytes()));
    EXPECT_EQ(anim.decodedCount, 1);
    EXPECT_TRUE(anim.next());
    EXPECT_EQ(anim.decodedCount, 1);  // shown again without decoding
    EXPECT_EQ(anim.curFrame, 0);
    EXPECT_EQ(anim.planes.red, f.frames[0].red);
    for (int n = 1; n < 4; ++n) {
        ASSERT_TRUE(anim.next());
        EXPECT_EQ(anim.curFrame, n);
        EXPECT_EQ(anim.planes.red, f.frames[size_t(n)].red);
        EXPECT_EQ(anim.planes.alpha, f.frames[size_t(n)].alpha);
    }
    EXPECT_EQ(anim.decodedCount, 4);
    EXPECT_FALSE(anim.next());
    EXPECT_FALSE(anim.next());
    ASSERT_TRUE(anim.load(f.bytes()));
    EXPECT_EQ(anim.decodedCount, 5);  // never reset
}

TEST(A16Anim, SeekOverKeyAndDeltaFrames) {
    const Film f = film(20, {0, 10});
    struct Case {
        int from;
        int to;
        int decodedBySeek;
        int decodedByNext;
    } cases[] = {
        {15, 12, 2, 1},  // from key frame 10: frames 10 and 11
        {15, 16, 0, 1},
        {15, 15, 0, 0},  // shown again
        {15, 10, 0, 1},  // a key frame is decoded by next
        {11, 14, 2, 1},  // on from the current frame: 12 and 13
        {5, 3, 3, 1},    // back from frame 0: 0, 1 and 2
        {15, 0, 0, 1},
    };
    for (const Case& c : cases) {
        A16Anim anim = playedTo(f, c.from);
        const int before = anim.decodedCount;
        ASSERT_TRUE(anim.seek(c.to));
        EXPECT_EQ(anim.decodedCount - before, c.decodedBySeek) << c.from << " to " << c.to;
        ASSERT_TRUE(anim.next());
        EXPECT_EQ(anim.decodedCount - before, c.decodedBySeek + c.decodedByNext) << c.from << " to " << c.to;
        EXPECT_EQ(anim.curFrame, c.to);
        EXPECT_EQ(anim.planes.red, f.frames[size_t(c.to)].red) << c.from << " to " << c.to;
        EXPECT_EQ(anim.planes.alpha, f.frames[size_t(c.to)].alpha) << c.from << " to " << c.to;
    }
    A16Anim anim = playedTo(f, 3);
    EXPECT_FALSE(anim.seek(300));
    EXPECT_EQ(anim.curFrame, 3);
    EXPECT_TRUE(anim.seek(299));  // past the indexed frames
    EXPECT_EQ(anim.curFrame, 298);
    EXPECT_FALSE(anim.next());
}

TEST(A16Anim, DamagedRecordIsPassedOver) {
    TccPlanes opaque = film(1, {0}).frames[0];
    opaque.alpha.clear();
    TccPlanes withAlpha = opaque;  // same colours, so its colour streams only skip
    withAlpha.alpha.assign(opaque.red.size(), 200);
    TccPlanes later = opaque;
    later.red[3] = 77;
    TccRecord wider = test::tccEncode(test::tccPlanesOf(9, 2, false, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{};
    }));
    wider.flags = kTccFlagDelta;
    const std::vector<TccRecord> records = {test::tccEncode(opaque), test::tccEncode(withAlpha, &opaque), wider,
                                            test::tccEncode(later, &opaque)};
    A16Anim anim;
    ASSERT_TRUE(anim.load(test::a16File(records)));
    EXPECT_TRUE(anim.next());
    EXPECT_FALSE(anim.next());  // alpha only in a later frame
    EXPECT_FALSE(anim.next());  // the size changes
    ASSERT_TRUE(anim.next());   // the record after them
    EXPECT_EQ(anim.planes.red, later.red);
    EXPECT_TRUE(anim.planes.alpha.empty());
    EXPECT_EQ(anim.curFrame, 1);
}

TEST(A16Anim, Rewind) {
    const Film f = film(6, {0});
    A16Anim anim = playedTo(f, 5);
    anim.rewind();
    EXPECT_EQ(anim.curFrame, 0);
    EXPECT_EQ(anim.planes.red, f.frames[0].red);
    ASSERT_TRUE(anim.next());  // not pending: decodes record 1
    EXPECT_EQ(anim.curFrame, 1);
    EXPECT_EQ(anim.planes.red, f.frames[1].red);

    A16Anim empty;
    empty.curFrame = 7;
    empty.rewind();
    EXPECT_EQ(empty.curFrame, 0);
    EXPECT_EQ(empty.decodedCount, 0);
}

TEST(A16Anim, SetColor) {
    const Film f = film(12, {0, 10});
    const TccColorAdd add{20, -5, 3};

    A16Anim anim = playedTo(f, 3);
    anim.setColor(add, false);
    EXPECT_EQ(anim.colorAdd, add);
    EXPECT_EQ(anim.planes.red, f.frames[3].red);  // takes effect at the next decode
    ASSERT_TRUE(anim.next());
    EXPECT_EQ(anim.planes.red[6], f.frames[4].red[6] + 20);

    anim = playedTo(f, 3);
    int before = anim.decodedCount;
    anim.setColor(add, true);  // the current record again, over the current picture
    EXPECT_EQ(anim.decodedCount, before + 1);
    EXPECT_EQ(anim.planes.red, withAdd(f.frames[3], add).red);
    EXPECT_EQ(anim.planes.green, withAdd(f.frames[3], add).green);
    EXPECT_EQ(anim.curFrame, 3);
    ASSERT_TRUE(anim.next());
    EXPECT_EQ(anim.curFrame, 4);

    anim = playedTo(f, 3);
    ASSERT_TRUE(anim.seek(10));  // at the start of key frame 10
    before = anim.decodedCount;
    anim.setColor(add, true);
    EXPECT_EQ(anim.decodedCount, before + 1);
    EXPECT_EQ(anim.planes.blue, withAdd(f.frames[10], add).blue);
    EXPECT_EQ(anim.curFrame, 9);

    A16Anim unloaded;
    unloaded.setColor(add, true);
    EXPECT_EQ(unloaded.colorAdd, add);
    EXPECT_EQ(unloaded.decodedCount, 0);
}

TEST(A16Anim, ClearAlphaRows) {
    A16Anim anim = playedTo(film(1, {0}), 0);
    anim.clearAlphaRows(0);
    EXPECT_EQ(anim.planes.alpha[0], 255);
    anim.clearAlphaRows(1);
    EXPECT_EQ(anim.planes.alpha[7], 0);
    EXPECT_EQ(anim.planes.alpha[8], 255);
    anim.clearAlphaRows(1000);
    EXPECT_EQ(anim.planes.alpha, std::vector<uint8_t>(anim.planes.alpha.size(), 0));
}

}  // namespace
}  // namespace qzt::a16_anim_test
