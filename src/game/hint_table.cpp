// The hint table: per scene, the condition under which its page applies; the
// first matching row wins.
#include "game/hint_table.h"

#include <algorithm>
#include <array>

namespace qzt {

namespace {

// The story flags the hints read.
constexpr int flagEndavinReached = 3;
constexpr int flagKanalAtHome = 5;
constexpr int flagSackDropped = 7;
constexpr int flagKanalRequest = 17;
constexpr int flagOfficeVisits = 20;
constexpr int flagMoneyOnDesk = 21;
constexpr int flagBoatBanner = 37;
constexpr int flagNeedRope = 44;
constexpr int flagJasInTree = 50;
constexpr int flagTreeFireStage = 53;
constexpr int flagTeddyStage = 55;
constexpr int flagWellStage = 61;
constexpr int flagMushroomSmoke = 88;
constexpr int flagCrystalCaveReached = 91;
constexpr int flagStone73 = 110;
constexpr int flagHeadsOrder = 132;
constexpr int flagMegophiasGreeting = 141;

// Lives for one chooseHint call. It holds references only, so the state and the callback must
// outlive it. The row conditions capture nothing and get all they read through it.
struct HintFacts {
    const GameState& state;
    const std::function<bool(int)>& held;
    // k counts from the first story flag, so 5 reads values[4005]. The index is not range-checked:
    // k must stay within 0 to 163.
    int32_t flag(int k) const { return state.flag(k); }
    // Calling an empty std::function throws, so it is tested first and counts as holding nothing.
    bool has(int item) const { return held && held(item); }
};

struct HintRow {
    std::array<int, 3> scenes;  // 0 pads and is no scene
    bool (*applies)(const HintFacts&);
    const char* id;
    int32_t delay;
};

// Order matters where rows share a scene. In scene 6 with flag 20 at 1 and flag 21 set, both rows
// apply, and the upper one gives "04_006_A" after 1000 ms instead of "04_006_B" after 300000.
constexpr std::array<HintRow, 16> kHints = {{
    {{6}, [](const HintFacts& f) { return f.flag(flagOfficeVisits) == 1; }, "04_006_A", 1000},
    {{6}, [](const HintFacts& f) { return f.flag(flagMoneyOnDesk) != 0; }, "04_006_B", 300000},
    {{7, 46, 1007},
     [](const HintFacts& f) {
         // All three flags must be set, and holding item 13 ends the hint. With an empty callback
         // the flags alone decide.
         return f.flag(flagSackDropped) != 0 && f.flag(flagKanalAtHome) != 0 && f.flag(flagKanalRequest) != 0 &&
                !f.has(13);
     },
     "01_046_A", 300000},
    {{27}, [](const HintFacts& f) { return f.flag(flagEndavinReached) != 0; }, "06_027_A", 300000},
    {{31}, [](const HintFacts& f) { return !(f.has(1) && f.has(3) && f.has(4) && f.has(14)); }, "28_031_A", 1200000},
    {{40},
     [](const HintFacts& f) {
         const int32_t fire = f.flag(flagTreeFireStage);
         return f.flag(flagJasInTree) != 0 && (fire == 0 || fire == 1);
     },
     "10_040_A", 600000},
    {{41},
     [](const HintFacts& f) {
         // Stage 0 gives no hint yet, and from 3 on it is over.
         const int32_t teddy = f.flag(flagTeddyStage);
         return f.flag(flagNeedRope) != 0 && (teddy == 1 || teddy == 2);
     },
     "10_041_A", 300000},
    {{52}, [](const HintFacts& f) { return f.flag(flagNeedRope) != 0; }, "07_052_A", 300000},
    {{61}, [](const HintFacts& f) { return f.flag(flagMushroomSmoke) == 0; }, "18_061_A", 600000},
    {{70}, [](const HintFacts& f) { return f.flag(flagCrystalCaveReached) != 0; }, "20_070_A", 600000},
    {{73}, [](const HintFacts& f) { return f.flag(flagStone73) == 0; }, "21_073_A", 600000},
    {{91}, [](const HintFacts& f) { return f.flag(flagWellStage) == 2; }, "12_091_A", 1200000},
    {{95}, [](const HintFacts& f) { return f.flag(flagMegophiasGreeting) != 0; }, "27_095_A", 600000},
    {{100}, [](const HintFacts& f) { return f.flag(flagBoatBanner) == 0; }, "08_100_A", 300000},
    {{105}, [](const HintFacts& f) { return f.flag(flagHeadsOrder) == 1; }, "25_105_A", 300000},
    {{1081}, [](const HintFacts&) { return true; }, "22_081_A", 1200000},
}};

}  // namespace

HintChoice chooseHint(int sceneNumber, const GameState& state, const std::function<bool(int item)>& held) {
    const HintFacts facts{state, held};
    for (const HintRow& row : kHints) {
        // Unused scene entries are 0, so without the first test scene 0 would match the padding of
        // {6, 0, 0} and could get a hint meant for scene 6.
        const bool listed = sceneNumber != 0 &&
                            std::find(row.scenes.begin(), row.scenes.end(), sceneNumber) != row.scenes.end();
        if (!listed) continue;
        // A listed row whose condition fails does not end the search; a later row for the same
        // scene may still apply.
        if (row.applies(facts)) return {row.id, row.delay};
    }
    return {};
}

}  // namespace qzt
