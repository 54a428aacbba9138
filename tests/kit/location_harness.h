// Plays a location in-process on its generated stand-in: a FakeHost with the
// host's class table, the stand-in's files in its file system, films handed
// out with the manifest's frame counts, and calls that start or restore a
// game, click what the player would click and read back what came of it.
// Every data key the location asked for and the stand-in lacks is listed,
// and every switch must name a place that a load would take.
#pragma once

#include "engine/audio_manager.h"
#include "game/game_context.h"
#include "kit/fake_host.h"
#include "kit/fake_video.h"
#include "kit/location_standin.h"
#include "media/mixer.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qzt {
class Area;
class Layer;
}  // namespace qzt

namespace qzt::test {

// Without audio every sound is null; with a mixer (no device) sounds, music
// and voice lines are real objects that never reach a speaker.
enum class HarnessSound { Off, Mixer };

class LocationHarness {
public:
    explicit LocationHarness(const LocationManifest& manifest, HarnessSound sound = HarnessSound::Off);
    // Several locations' stand-ins side by side, for a road that crosses them.
    explicit LocationHarness(const std::vector<LocationManifest>& manifests, HarnessSound sound = HarnessSound::Off);
    // Stand-ins written before, handed to one harness after another.
    explicit LocationHarness(const StandinFiles& standin, HarnessSound sound = HarnessSound::Off);
    ~LocationHarness();
    LocationHarness(const LocationHarness&) = delete;
    LocationHarness& operator=(const LocationHarness&) = delete;

    // Story flags by index and held items; flags not named keep their start values.
    using Flags = std::map<int, int32_t>;
    struct HeroPlace {
        int x = 0, y = 0, direction = 0;
    };

    // A new game at the location, as the host's --game starts it, its entry
    // played. False when no location came up within the frame limit; an
    // entry cut-scene runs inside the frame step of the switch, and its
    // frames count against the limit, whose quit would end it.
    static constexpr int kStartFrames = 3000;
    bool startGame(int location, int scene, int origin, const Flags& flags = {}, const std::vector<int>& items = {},
                   int frameLimit = kStartFrames);
    // A switch to the location as an exit of the running one makes it, with
    // the story as it stands.
    bool enter(int location, int scene, int origin, int frameLimit = kStartFrames);
    // The same as a loaded saved game: the hero stands where he was saved and
    // the location sees Game::restored.
    bool restore(int location, int scene, int origin, const Flags& flags, const std::vector<int>& items,
                 HeroPlace hero);

    // Main-loop passes until the predicate holds (true) or frameLimit frame
    // steps ran (false).
    bool runUntil(const std::function<bool()>& done, int frameLimit = 3000);
    // Runs that many frame steps. runUntil with a predicate that never holds
    // would end them with the frame limit's quit, after which nothing runs.
    void runFrames(int frames);
    // Waits until input is on and the running scene has an active area of
    // that name, then clicks its middle in one frame step; false when that
    // did not come about within the frame limit. A script the click starts runs inside that
    // step, waits and all, until it returns or the frame limit of the
    // surrounding runUntil (or the host's) ends it.
    bool clickArea(const std::string& name, int frameLimit = 3000);
    // Clicks an item's cell in the inventory strip, once input is on.
    bool clickItem(int item, int frameLimit = 3000);
    // Where a held item's cell is, the bar scrolled to show it; for clicks
    // from duringFrame, inside a script's waits. Empty when it is not held.
    std::optional<ClickPoint> itemCell(int item);
    // A click at frame coordinates at the start of the next frame step.
    void clickAt(int x, int y);
    // The player closes the window: the next pump answers quit and every
    // wait ends. Call it from duringFrame to end a wait that runs.
    void quit();
    // The location plays an empty script from now on: a road that leads
    // there ends where it is asked for, without the other location's data.
    // A location without a stand-in in the harness is played so anyway.
    void standIn(int location);
    // The location's folder is on no CD of the harness, as with the other CD
    // missing: a switch there builds its own class, which finds nothing of
    // its room.
    void withoutData(int location) { withoutData_.insert(location); }
    // Every switch to a location with a class must name a scene that the
    // load of a save made there takes, or the test fails; a test that starts
    // a class on a number no save could name, to see what it does there,
    // says so first.
    void allowUnlistedScene(int location, int scene) { unlisted_.insert({location, scene}); }
    // Called at the start of every frame step, also inside a script's waits.
    std::function<void(int frame)> duringFrame;
    // What a click of clickAt came to as the frame step took it, before its
    // events fire: the area whose click event it marked, as the scene's hit
    // test found it. No area when input was off, a film or the free-click
    // event took the click, or it fell on the floor.
    struct ClickTaken {
        ClickPoint at;
        std::string area;    // its name; empty for none
        bool live = false;   // its event is bound, so that firing it reaches a receiver
        bool strip = false;  // the inventory strip's area
        bool hero = false;   // the hero's own area
        int item = 0;        // the strip's item under the click, 0 elsewhere
        bool inputOn = false;
    };
    // Called for each of them, before duringFrame of that frame step.
    std::function<void(const ClickTaken&)> clickTaken;

    // What the run came to.
    int flag(int index) const { return host.ctx.state.flag(index); }
    int location() const;  // -1 while none runs
    int scene() const;
    int origin() const;
    const LocationRequest& request() const { return host.ctx.request; }
    // A location switch named the exit's target (the request, or a class
    // asked for): it need not have landed, and a number without a class yet
    // counts as well.
    bool exitReached(int location, int scene) const;
    struct Switch {
        int location, scene, from;
    };
    const std::vector<Switch>& switches() const { return switches_; }
    bool inputOn() const { return host.scene.inputEnabled; }
    std::vector<int> inventory() const;
    // A layer or area of the running scene by its name, looked up without
    // counting it as missing; null when there is none.
    Layer* layer(std::string_view name) const;
    Area* area(std::string_view name) const;

    // Every voice line as it began, in order: its key (the stand-in's
    // subtitle without "Text "; an item's description stays its text), the
    // name of the layer that speaks it ("" for none; the hero's talk is his
    // actor's name) and whether an actor spoke it. A test may clear it
    // between steps.
    struct Line {
        std::string key, speaker;
        bool byActor = false;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> spoken;
    std::vector<std::string> saidKeys() const;
    bool said(const std::string& key) const;
    int timesSaid(const std::string& key) const;
    // The music by its names, in the order in which it came up.
    const std::vector<std::string>& musicNames() const { return musicNames_; }
    // Standard error so far (German reasons, "Unknown_Event" lines, and with
    // host.globals.debug set the "[debug] " lines), and the debug lines on
    // their own. The harness captures standard error for its whole life, so
    // a test using it does not capture it itself.
    std::string errors();
    std::vector<std::string> debugLines();

    // A save into the folder's "SaveGame01.qzt" as the menu asks for it now;
    // false, with the German reason, when the running location has none. A
    // save that a load would refuse fails the test.
    bool saveInto(const std::filesystem::path& folder, std::string* error);

    // Keys the location asked for and the stand-in does not have, one line
    // each: "Datei LOC07/52_SEIL.A16", "Ebene 52_Seil", "Bereich 052_DoorTo56",
    // "Sprache 047_ROD_01".
    std::vector<std::string> missingKeys() const;

    FakeHost host;
    FakeVideoFactory videos;
    StandinLayout layout;
    // Test classes, asked before the ScriptedLocation scripts of
    // host.locations and then the host's class table.
    std::function<std::unique_ptr<Game>(GameContext&, int location, int scene, int from)> testLocations;

private:
    void onFrame();
    bool waitForInput(int frameLimit);

    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<AudioManager> audio_;
    std::vector<std::string> missingNames_;
    std::vector<Switch> switches_;
    std::vector<std::string> musicNames_;
    std::set<int> own_;  // the locations whose stand-ins it holds
    std::set<std::pair<int, int>> unlisted_;
    std::set<int> withoutData_;
    const void* lastSpeech_ = nullptr;
    std::string lastText_;
    std::deque<ClickPoint> clicks_;
    std::string captured_;
};

// For play-throughs: fails, listing them, when any key was missing.
::testing::AssertionResult noMissingKeys(const LocationHarness& harness);

}  // namespace qzt::test
