// Scene descriptions: the lists and where they end, load conditions, the
// defaults, the characters' optional keys and lights, and picture kinds.
#include "media/scene_desc.h"

#include "kit/szn_writer.h"

#include <gtest/gtest.h>

namespace qzt::scene_desc_test {
namespace {

using test::SznWriter;

// The default mask has all bits set, so no LoadCond a test writes can hide its layer unless the
// test passes a mask of its own.
SceneDesc read(const SznWriter& szn, unsigned mask = ~0u) {
    IniFile ini;
    ini.parse(szn.bytes());
    return readSceneDesc(ini, mask);
}

// The section name stands for the layer, so a test can compare in one step which layers were kept
// and in what order.
std::vector<std::string> layerNames(const SceneDesc& desc) {
    std::vector<std::string> names;
    for (const SznLayer& l : desc.layers) names.push_back(l.section);
    return names;
}

TEST(ReadSceneDesc, EmptyFile) {
    const SceneDesc desc = read(SznWriter());
    EXPECT_FALSE(desc.background);
    EXPECT_TRUE(desc.layers.empty());
    EXPECT_TRUE(desc.areas.empty());
    EXPECT_EQ(desc.skippedLayers, 0);
    EXPECT_FALSE(desc.characters[0]);
    EXPECT_FALSE(desc.characters[1]);
}

TEST(ReadSceneDesc, Background) {
    SceneDesc desc = read(SznWriter().background("Hinter", "raum.bmp").key("zBuf", "raum.zbf").key("wBuf", "NULL").key("FPS", 5));
    // ASSERT ends the test here on failure; the lines below read through background, which must
    // not happen while it is empty.
    ASSERT_TRUE(desc.background);
    EXPECT_EQ(desc.background->section, "Hinter");
    EXPECT_EQ(desc.background->file, "raum.bmp");
    EXPECT_EQ(desc.background->zBuf, "raum.zbf");
    // The text NULL as the value of this key counts as no file.
    EXPECT_FALSE(desc.background->wBuf);
    EXPECT_EQ(desc.background->fps, 5);

    desc = read(SznWriter().general("Background1", "Fehlt"));  // no such section: defaults
    ASSERT_TRUE(desc.background);
    // The file keeps the text NULL as its default while zBuf is left empty, so the two have to be
    // tested for "none" in different ways.
    EXPECT_EQ(desc.background->file, "NULL");
    EXPECT_FALSE(desc.background->zBuf);

    desc = read(SznWriter().general("Background1", "null"));  // only upper case means none
    ASSERT_TRUE(desc.background);
    EXPECT_EQ(desc.background->section, "null");
    EXPECT_FALSE(read(SznWriter().general("Background1", "NULL")).background);
}

TEST(ReadSceneDesc, LayersWithDefaults) {
    SznWriter szn;
    szn.layer("Baum", "baum.tcc").key("X", 12).key("Y", -3).key("fps", 10).key("Z", 40).key("ZBuffered", 0)
        .key("DirtyAlpha", 1).key("ZoomVal", 80).key("LoadCond", 2);
    // This layer gets nothing beyond its name and file, so the values checked on b below are the
    // defaults.
    szn.layer("Leer", "leer.a16");
    const SceneDesc desc = read(szn);
    ASSERT_EQ(desc.layers.size(), 2u);
    const SznLayer& a = desc.layers[0];
    EXPECT_EQ(a.file, "baum.tcc");
    EXPECT_EQ(a.loadCond, 2);
    EXPECT_EQ(a.x, 12);
    EXPECT_EQ(a.y, -3);
    EXPECT_EQ(a.fps, 10);
    EXPECT_EQ(a.z, 40);
    EXPECT_EQ(a.zBuffered, 0);
    EXPECT_EQ(a.dirtyAlpha, 1);
    EXPECT_EQ(a.zoomVal, 80);
    const SznLayer& b = desc.layers[1];
    EXPECT_EQ(b.section, "Leer");
    EXPECT_EQ(b.loadCond, 0);
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.fps, 0);
    // Not all defaults are zero: z and zBuffered start at 1 and zoomVal at 100.
    EXPECT_EQ(b.z, 1);
    EXPECT_EQ(b.zBuffered, 1);
    EXPECT_EQ(b.dirtyAlpha, 0);
    EXPECT_EQ(b.zoomVal, 100);
}

TEST(ReadSceneDesc, LayerListAndLoadConditions) {
    SznWriter szn;
    // B needs both bits of 6. Mask 7 has them; mask 5 shares just bit 4 with it and B is still
    // skipped, so one common bit is not enough. A and C have no condition and load even with mask
    // 0. The NULL entry ends the list, so D is neither read nor counted as skipped.
    szn.layer("A", "a.tcc").layer("B", "b.tcc").key("LoadCond", 6).layer("C", "c.tcc").nextLayer("NULL");
    szn.layer("D", "d.tcc");
    struct Case {
        unsigned mask;
        std::vector<std::string> names;
        int skipped;
    } cases[] = {{7, {"A", "B", "C"}, 0}, {5, {"A", "C"}, 1}, {0, {"A", "C"}, 1}};
    for (const Case& c : cases) {
        const SceneDesc desc = read(szn, c.mask);
        EXPECT_EQ(layerNames(desc), c.names) << c.mask;
        EXPECT_EQ(desc.skippedLayers, c.skipped) << c.mask;
    }

    SznWriter full;
    // One layer and one area more than are kept: reading stops at 40 and 60, and the entries that
    // come first in the list survive, L40 being the last layer.
    for (int n = 1; n <= 41; ++n) full.layer("L" + std::to_string(n), "x.bmp");
    for (int n = 1; n <= 61; ++n) full.area("F" + std::to_string(n), 0, 0, 1, 1);
    const SceneDesc desc = read(full);
    EXPECT_EQ(desc.layers.size(), 40u);
    EXPECT_EQ(desc.layers.back().section, "L40");
    EXPECT_EQ(desc.areas.size(), 60u);
}

TEST(ReadSceneDesc, AreasAndNameLimits) {
    const std::string longName(120, 'n');
    const std::string longFile(300, 'f');
    SznWriter szn;
    szn.area("Tür", 10, 20, 30, 40).key("CursorType", 3).area(longName, 5, 5, 5, 5).nextArea("NULL");
    szn.area("Nie", 1, 1, 1, 1);
    szn.layer("Lang", longFile);
    SceneDesc desc = read(szn);
    ASSERT_EQ(desc.areas.size(), 2u);
    const SznArea& door = desc.areas[0];
    EXPECT_EQ(door.section, "Tür");
    EXPECT_EQ(door.x1, 10);
    EXPECT_EQ(door.y1, 20);
    EXPECT_EQ(door.x2, 30);
    EXPECT_EQ(door.y2, 40);
    EXPECT_EQ(door.cursorType, 3);
    // Names are cut to 99 characters; the cut name no longer finds its keys.
    EXPECT_EQ(desc.areas[1].section, longName.substr(0, 99));
    // The file gives 5 for x1, so this 0 is the default of a key that was not found.
    EXPECT_EQ(desc.areas[1].x1, 0);
    // File names have a limit of their own, 259 characters.
    EXPECT_EQ(desc.layers[0].file, longFile.substr(0, 259));
}

TEST(ReadSceneDesc, Characters) {
    SznWriter szn;
    szn.general("Character1", "NULL");
    // RedAdd, GreenAdd and BlueAdd without a number are Bob's own colour add; those numbered 1 to
    // 10 belong to his lights. RedAdd0 and RedAdd11 lie just outside that range and carry 99, a
    // value no other red here has, so it shows if one of them is read.
    szn.general("Character2", "Bob").section("Bob").key("Filename", "bob.a16").key("Type", 2)
        .key("SFXLeft", "links.wav").key("SFXRight", "rechts.wav").key("PerCor", 90).key("RedAdd", -20)
        .key("GreenAdd", 5).key("BlueAdd", 7).key("RedAdd1", 11).key("ColorAddX1", 100).key("ColorAddRange1", 50)
        .key("BlueAdd10", 33).key("ColorAddY10", 44).key("RedAdd0", 99).key("RedAdd11", 99).key("X", 320)
        .key("Y", 300).key("Zpos", 250).key("ZBuffered", 0).key("ZoomVal", 75).key("Direction", 4);
    SceneDesc desc = read(szn);
    EXPECT_FALSE(desc.characters[0]);
    ASSERT_TRUE(desc.characters[1]);
    // bob refers into desc and must not be read once desc is assigned again further down.
    const SznCharacter& bob = *desc.characters[1];
    EXPECT_EQ(bob.section, "Bob");
    EXPECT_EQ(bob.file, "bob.a16");
    EXPECT_EQ(bob.type, 2);
    EXPECT_EQ(bob.sfxLeft, "links.wav");
    EXPECT_EQ(bob.sfxRight, "rechts.wav");
    EXPECT_FALSE(bob.sfxAlt);
    EXPECT_EQ(bob.perCor, 90);
    EXPECT_EQ(bob.redAdd, -20);
    EXPECT_EQ(bob.greenAdd, 5);
    EXPECT_EQ(bob.blueAdd, 7);
    // Lights count from 1 in the file and from 0 in the array: RedAdd1 goes to colorRanges[0] and
    // BlueAdd10 to colorRanges[9].
    EXPECT_EQ(bob.colorRanges[0].red, 11);
    EXPECT_EQ(bob.colorRanges[0].x, 100);
    EXPECT_EQ(bob.colorRanges[0].range, 50);
    EXPECT_EQ(bob.colorRanges[9].blue, 33);
    EXPECT_EQ(bob.colorRanges[9].y, 44);
    for (const SznColorRange& r : bob.colorRanges) EXPECT_NE(r.red, 99);  // 0 and 11 are no lights
    EXPECT_EQ(bob.x, 320);
    EXPECT_EQ(bob.y, 300);
    EXPECT_EQ(bob.zpos, 250);
    EXPECT_EQ(bob.zBuffered, 0);
    EXPECT_EQ(bob.zoomVal, 75);
    EXPECT_EQ(bob.direction, 4);

    // Without SFXLeft no step sound is read; the other defaults.
    desc = read(SznWriter().general("Character1", "Ohne").section("Ohne").key("SFXRight", "r.wav").key("SFXAlt", "a.wav"));
    ASSERT_TRUE(desc.characters[0]);
    const SznCharacter& plain = *desc.characters[0];
    EXPECT_FALSE(plain.sfxLeft);
    EXPECT_FALSE(plain.sfxRight);
    EXPECT_FALSE(plain.sfxAlt);
    EXPECT_EQ(plain.file, "NULL");
    EXPECT_EQ(plain.perCor, 100);
    EXPECT_EQ(plain.zBuffered, 1);
    // A character's zoomVal defaults to 0, not to the 100 of a layer.
    EXPECT_EQ(plain.zoomVal, 0);
}

// The three letters must be all upper or all lower case, so Tcc is unknown. A dot is not needed:
// baumtcc counts as Tcc. Names shorter than three characters, "cc" and the empty one, are unknown
// too and must not be read before their start.
TEST(LayerKindFromName, LastThreeCharacters) {
    struct Case {
        const char* name;
        LayerKind kind;
    } cases[] = {
        {"raum.BMP", LayerKind::Bmp}, {"raum.bmp", LayerKind::Bmp}, {"baum.TCC", LayerKind::Tcc},
        {"baumtcc", LayerKind::Tcc},  {"a.A16", LayerKind::A16},    {"a.a16", LayerKind::A16},
        {"f.AVI", LayerKind::Avi},    {"f.avi", LayerKind::Avi},    {"baum.Tcc", LayerKind::Unknown},
        {"cc", LayerKind::Unknown},   {"bild.tga", LayerKind::Unknown}, {"", LayerKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(layerKindFromName(c.name), c.kind) << c.name;
}

}  // namespace
}  // namespace qzt::scene_desc_test
