/*
 * Drives the calls a location script makes, from random numbers and sounds to speech and
 * animation, against a fake host with its own clock and file table. Most tests hand a lambda to
 * ScriptHost, register the files and actors it needs, then call runUntil, which runs frames until
 * the lambda sets its flag. Calls such as faceAndSay hold the lambda while frames go on, so states
 * that pass by are noted in onFrame and the expectations follow once the script is through.
 */
#include "game/game.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/audio_buffer.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "game/speech.h"
#include "kit/anim_fixtures.h"
#include "kit/fake_host.h"
#include "kit/scripted_location.h"
#include "kit/sounding_host.h"
#include "kit/wave_writer.h"
#include "media/mixer.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qzt::game_script_test {
namespace {

using test::FakeHost;
using test::kStartEvent;
using test::ScriptedLocation;

using ScriptHost = test::SoundingHost;
using test::millisecondWave;

// Over 0 to 99 the numbers drawn are the last two digits of the successive seeds. From 1 the seeds
// are 32517 / 178 = 182, then 33247, then 6073554, which give 82, 47 and 54.
TEST(GameScript, RandomNumbersOfTheLocationsGenerator) {
    FakeHost h;
    ScriptedLocation game(h.ctx, 10, 38, 0, nullptr);
    game.seed = 1;
    // seed := (seed * 32517, wrapped to 32 bits) / 178; the fourth step wraps negative.
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i) drawn.push_back(game.random(0, 99));
    EXPECT_EQ(drawn, (std::vector<int>{82, 47, 54, 88}));
    // 6073554 * 32517 wraps to -74740198, and dividing by 178 truncates to -419888. Its digits
    // still come out as a positive 88, so the sign of the seed does not push the result below lo.
    EXPECT_EQ(game.seed, -419888);

    // Both bounds are inclusive. From INT_MIN to INT_MAX there are 2^32 values, a count that does
    // not fit in 32 bits, so that row is about the call coming back at all. With lo above hi the
    // answer is hi: 9, 1 gives 1.
    struct Case {
        const char* what;
        int lo, hi;
    } cases[] = {{"one value", 1, 1}, {"a die", 1, 6}, {"negative bounds", -5, -2},
                 {"the whole range", INT_MIN, INT_MAX}, {"an empty range gives hi", 3, 2}, {"reversed", 9, 1}};
    for (const Case& c : cases) {
        game.seed = 12345;
        for (int i = 0; i < 200; ++i) {
            const int r = game.random(c.lo, c.hi);
            if (c.lo <= c.hi) EXPECT_TRUE(r >= c.lo && r <= c.hi) << c.what << ": " << r;
            else EXPECT_EQ(r, c.hi) << c.what;
        }
    }
}

// Setting the seed to 1 makes the position predictable. The draws end up as 0.82 and -0.18, both
// scaled by 7, so z is 5.74 and x is -1.26; swapping the two draws would change both.
TEST(GameScript, AmbientSoundPlacedByTwoDraws) {
    bool done = false;
    AudioBuffer* placed = nullptr;
    std::unique_ptr<AudioBuffer> bird;
    ScriptHost s([&](ScriptedLocation& self) {
        bird = self.loadSfx("Sfx_Bird");
        self.seed = 1;
        self.playSfxRandom3D(*bird);
        placed = bird.get();
        done = true;
    });
    s.h.files.add("Sfx_Bird.WAV", millisecondWave(500));
    s.runUntil(done);
    ASSERT_TRUE(placed);
    // Draws 182 and 33247: z from the first, x from the second; only the second is kept.
    EXPECT_FLOAT_EQ(placed->z, 7 * 0.82f);
    EXPECT_FLOAT_EQ(placed->x, 7 * -0.18f);
    EXPECT_FLOAT_EQ(placed->y, 0.0f);
    EXPECT_TRUE(placed->playing);
    EXPECT_EQ(s.h.ctx.game->seed, 33247);
    // bird is declared before the host and would outlive it, so the buffer is released here while
    // the host still exists.
    bird.reset();
}

// Tells apart two ways of having no sound. With audio on, an unknown name still yields an object,
// with voice 0; with audio off the loaders return null.
TEST(GameScript, SoundEffects) {
    bool done = false;
    std::unique_ptr<AudioBuffer> found, missing, quiet;
    ScriptHost s([&](ScriptedLocation& self) {
        found = self.loadSfx("Sfx_Door");
        missing = self.loadSfx("Sfx_None");
        quiet = self.loadSfxVol("Sfx_Door", 40);
        done = true;
    });
    s.h.files.add("Sfx_Door.WAV", millisecondWave(300));
    s.runUntil(done);
    ASSERT_TRUE(found && missing && quiet);
    EXPECT_NE(found->voice, 0);
    EXPECT_EQ(found->type, kSoundSfx);
    // A missing file still makes a sound, one that plays nothing.
    EXPECT_EQ(missing->voice, 0);
    EXPECT_EQ(quiet->volume, 40);
    found.reset(), missing.reset(), quiet.reset();

    bool silentDone = false;
    bool nothingMade = false;
    // The argument false after the lambda turns sound off. The door file is registered again, so
    // the null results come from that setting and not from a failed lookup.
    ScriptHost off(
        [&](ScriptedLocation& self) {
            nothingMade = !self.loadSfx("Sfx_Door") && !self.loadSfxVol("Sfx_Door", 40) && !self.playMusic("M");
            silentDone = true;
        },
        false);
    off.h.files.add("Sfx_Door.WAV", millisecondWave(300));
    off.runUntil(silentDone);
    EXPECT_TRUE(nothingMade);
}

// Names are compared without regard to case, so the second request returns the running stream and
// the third replaces it. A new stream comes back not yet playing; starting it is up to the script.
TEST(GameScript, MusicRunsOnUnderTheSameNameAndFadesOutOnAChange) {
    bool done = false;
    AudioStream* first = nullptr;
    AudioStream* again = nullptr;
    AudioStream* next = nullptr;
    ScriptHost s([&](ScriptedLocation& self) {
        first = self.playMusic("Loc28_Endavin");
        first->play();
        again = self.playMusic("LOC28_endavin");
        next = self.playMusic("Loc29_Other");
        done = true;
    });
    s.h.files.add("Loc28_Endavin.WAV", millisecondWave(60000));
    s.h.files.add("Loc29_Other.WAV", millisecondWave(60000));
    s.runUntil(done);
    ASSERT_TRUE(first && next);
    EXPECT_EQ(again, first);
    EXPECT_NE(next, first);
    EXPECT_EQ(s.h.ctx.music.get(), next);
    EXPECT_EQ(s.h.ctx.musicName, "Loc29_Other");
    EXPECT_EQ(next->type, kSoundMusic);
    EXPECT_FLOAT_EQ(next->z, 7 * -0.1f);
    EXPECT_FALSE(next->playing);
    // The old one now belongs to the manager, fading over two seconds.
    ASSERT_EQ(s.audio.adopted.size(), 1u);
    EXPECT_EQ(s.audio.adopted[0].get(), first);
    EXPECT_TRUE(first->playing);
    // About 1500 ms into the fade the stream is still held and audible. Another 700 ms make 2200,
    // past the two seconds, and the manager lets it go; from then on first must not be
    // dereferenced.
    s.h.run(1500 / s.h.frameMs);
    ASSERT_EQ(s.audio.adopted.size(), 1u);
    EXPECT_GT(first->volume, 0);
    s.h.run(700 / s.h.frameMs);
    EXPECT_TRUE(s.audio.adopted.empty());
}

// Location 28 starts the music and at once asks for location 29, which requests the same name in
// other capitals. The stream has to survive the change of location: same pointer, still playing,
// nothing handed over to fade.
TEST(GameScript, MusicKeptAcrossLocations) {
    FakeHost h;
    Mixer mixer;
    AudioManager audio(h.globals, &mixer, false);
    h.globals.audio = &audio;
    h.files.add("Loc28_Endavin.WAV", millisecondWave(60000));
    AudioStream* played[2] = {};
    for (int location : {28, 29}) {
        h.locations[location] = [&played, location](ScriptedLocation& self, int type) {
            if (type != kStartEvent) return;
            played[location - 28] = self.playMusic(location == 28 ? "Loc28_Endavin" : "loc28_ENDAVIN");
            if (location == 28) {
                played[0]->play();
                // The scene comes first and the location second here, the reverse of request
                // below.
                self.changeScene(31, 29);
            }
        };
    }
    h.request(28, 31);
    h.run(10);
    ASSERT_TRUE(played[0]);
    EXPECT_EQ(played[1], played[0]);
    EXPECT_TRUE(played[0]->playing);
    EXPECT_TRUE(audio.adopted.empty());
    // audio and mixer are declared after h and so are destroyed before it. What the context holds
    // is released first, while both still exist.
    h.ctx.game.reset();
    h.ctx.retired.clear();
    h.ctx.music.reset();
}

// The hero's turns and walks of these operations complete or, without a hero, are skipped.
TEST(GameScript, HeroOperationsComplete) {
    enum Op { kFaceAndSay, kComment, kWalkAndComment };
    for (bool withHero : {true, false}) {
        for (Op op : {kFaceAndSay, kComment, kWalkAndComment}) {
            bool done = false, result = false, inputAfter = false;
            std::string subtitle;
            // Input is on beforehand and read back right after the call, so an operation that
            // locks it has to unlock it again. comment returns nothing, so its result is set by
            // hand and merely shows that the call came back.
            ScriptHost s([&](ScriptedLocation& self) {
                self.scene.inputEnabled = true;
                if (op == kFaceAndSay) result = self.faceAndSay("L1");
                else if (op == kComment) self.comment("L1"), result = true;
                else result = self.walkAndComment(200, 150, kDirLeft, "L1");
                inputAfter = self.scene.inputEnabled;
                done = true;
            });
            s.h.files.add("Loc10.GER", "[SPEECH]\nL1=Das ist ein Stein.\n");
            if (withHero) {
                s.h.addHero(300, 200)->setDirection(kDirRight);
            }
            s.h.onFrame = [&](int) {
                if (s.h.globals.speechActive) subtitle = s.h.globals.statusText;
            };
            s.runUntil(done, 2000);
            const std::string what = std::to_string(op) + (withHero ? " with a hero" : " without a hero");
            ASSERT_TRUE(done) << what;
            EXPECT_TRUE(result) << what;
            EXPECT_TRUE(inputAfter) << what;
            EXPECT_EQ(subtitle, "Das ist ein Stein.") << what;
            if (withHero) {
                // He started at 300, 200 facing right. faceAndSay leaves him facing the viewer,
                // comment in his starting direction, and walkAndComment at the target in the
                // direction passed.
                Actor* hero = s.h.scene.actors[0];
                EXPECT_FALSE(hero->talking) << what;
                if (op == kFaceAndSay) {
                    EXPECT_EQ(hero->direction, kDirDown) << what;
                }
                if (op == kComment) {
                    EXPECT_EQ(hero->direction, kDirRight) << what;
                }
                if (op == kWalkAndComment) {
                    EXPECT_EQ(hero->footX, 200) << what;
                    EXPECT_EQ(hero->direction, kDirLeft) << what;
                }
            }
        }
    }
}

// Input is off before the comment starts, and an abort must bring back that value, not simply
// switch input on. inputAfter starts as true so that the expected false has to come from the
// script.
TEST(GameScript, CommentRestoresInputWhenAborted) {
    bool done = false, inputAfter = true;
    ScriptHost s([&](ScriptedLocation& self) {
        self.scene.inputEnabled = false;
        // Half-way through the line, after the first pause and the turn.
        self.post(77, 800);
        self.comment("L1");
        inputAfter = self.scene.inputEnabled;
        done = true;
    });
    // The existing handler is copied into first because the assignment replaces the entry it was
    // read from. Event 77 changes the location, which aborts the wait inside comment; other events
    // are passed on.
    s.h.locations[10] = [&, first = s.h.locations[10]](ScriptedLocation& self, int type) {
        if (type == 77) self.changeScene(38, 10);
        else first(self, type);
    };
    s.h.files.add("Loc10.GER", "[SPEECH]\nL1=Kurz.\n");
    s.h.addHero(300, 200);
    s.runUntil(done, 2000);
    ASSERT_TRUE(done);
    EXPECT_FALSE(inputAfter);
}

// The key holds the item number padded to three digits, so 7 reads INVENT007, with an H added when
// the hero is hidden. A visible hero makes describe wait for the line; otherwise it returns with
// the speech still running.
TEST(GameScript, DescribingAnItem) {
    for (bool visible : {true, false}) {
        bool done = false, result = false;
        uint32_t took = 0;
        std::string subtitle;
        bool narrator = false;
        ScriptHost s([&](ScriptedLocation& self) {
            const uint32_t started = s.h.clock.ms;
            // What a click on an item without an event of its own calls.
            ASSERT_EQ(self.scene.inventory->describeId, kForwardEvent);
            self.scene.inventory->describe(7);
            narrator = s.h.globals.speaker == nullptr;
            subtitle = s.h.globals.statusText;
            result = true;
            took = s.h.clock.ms - started;
            done = true;
        });
        s.h.files.add("DefInvent.GER", "[SPEECH]\nINVENT007=Ein Seil.\nINVENT007H=Jemand hat ein Seil.\n");
        Actor* hero = s.h.addHero(300, 200);
        hero->visible = visible;
        hero->setDirection(kDirUp);
        s.runUntil(done, 2000);
        ASSERT_TRUE(done) << visible;
        if (visible) {
            // The hero turned to the viewer and the line ran to its end.
            EXPECT_EQ(hero->direction, kDirDown);
            EXPECT_GE(took, 1000u);
            EXPECT_FALSE(s.h.globals.speechActive);
        } else {
            // The narrator speaks the other line, and nothing waits for it.
            EXPECT_EQ(took, 0u);
            EXPECT_TRUE(narrator);
            EXPECT_EQ(subtitle, "Jemand hat ein Seil.");
            EXPECT_TRUE(s.h.globals.speechActive);
            EXPECT_EQ(hero->direction, kDirUp);
        }
        EXPECT_TRUE(result);
    }
}

// Both files define L1 with different text, so the subtitle shows which one was used: the location
// is number 10, hence Loc10.GER.
TEST(GameScript, HeroSpeaksFromTheFileOfHisLocationNumber) {
    bool done = false, result = false, talked = false;
    std::string subtitle;
    ScriptHost s([&](ScriptedLocation& self) {
        result = self.heroSay("L1");
        done = true;
    });
    s.h.files.add("Loc10.GER", "[SPEECH]\nL1=Zehn.\n");
    s.h.files.add("Loc11.GER", "[SPEECH]\nL1=Elf.\n");
    s.h.files.add("GAME/LOC01/HeroTalk.a16", test::numberedA16(110));
    Actor* hero = s.h.addHero(300, 200);
    ASSERT_TRUE(hero->talkLayer);
    // talked keeps its value once set, because talking is cleared again by the time the script
    // goes on.
    s.h.onFrame = [&](int) {
        if (s.h.globals.speechActive) subtitle = s.h.globals.statusText, talked = talked || hero->talking;
    };
    s.runUntil(done, 2000);
    ASSERT_TRUE(done);
    EXPECT_TRUE(result);
    EXPECT_EQ(subtitle, "Zehn.");
    EXPECT_TRUE(talked);
    EXPECT_FALSE(hero->talking);
}

// A null layer counts as an animation that is already over, so playAnimWait returns true for it
// too.
TEST(GameScript, FullScreenAnimationWaitsForItsEnd) {
    for (bool withLayer : {true, false}) {
        bool done = false, result = false;
        test::AnimFiles anims;
        AnimLayer* film = nullptr;
        ScriptHost s([&](ScriptedLocation& self) {
            result = self.playAnimWait(film);
            done = true;
        });
        auto layer = std::make_unique<AnimLayer>(s.h.globals);
        if (withLayer) {
            layer->load(anims.add("Film.a16", test::numberedA16(5)), 0, nullptr);
            film = layer.get();
        }
        s.h.scene.loaded = true;
        s.runUntil(done, 500);
        ASSERT_TRUE(done) << withLayer;
        EXPECT_TRUE(result) << withLayer;
        if (withLayer) {
            EXPECT_TRUE(layer->finished);
            EXPECT_EQ(s.h.scene.modal, nullptr);
        }
        // layer is declared after the host and destroyed before it, so the scene must drop any
        // pointer to it first.
        s.h.scene.setModal(nullptr);
    }
}

}  // namespace
}  // namespace qzt::game_script_test
