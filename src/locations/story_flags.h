// The names of the story flags, the game's lasting state after the per-scene
// values of GameState. Scripts read and write them through GameState::flag;
// the start values stay with GameState (kStart).
#pragma once

#include "game/game_state.h"

#include <cstdint>

namespace qzt {

// Gives each lasting flag of a GameState a fixed number, so that scripts can name a flag instead
// of writing its index. The numbers count from 0 behind the kSceneValues per-scene entries: flag
// 18 is values[kSceneValues + 18] in the const accessors below. Two runs of numbers form groups
// that are indexed at run time, the drill sites and the crystal slots, and each has a size
// constant beside its first number. The accessors at the end turn an index into a pointer to the
// flag itself, or null, so callers test the result before using it. A number belongs to one flag
// only; giving it to a second would make both share a value.
constexpr int flagNight = 0;
constexpr int flagRamilTalk = 1;
constexpr int flagMapTo30Open = 2;
constexpr int flagEndavinReached = 3;
constexpr int flagMegophiasTask = 4;
constexpr int flagKanalAtHome = 5;
constexpr int flagKanalTalkStage = 6;
constexpr int flagSackDropped = 7;
constexpr int flagStrangerInPub = 8;
constexpr int flagGuestsTalkStage = 9;
constexpr int flagSanchoTalkStage = 10;
constexpr int flagSanchoStrangerTalk = 11;
constexpr int flagSanchoEarPulls = 12;
constexpr int flagStrangerTalkStage = 13;
constexpr int flagStrangerBeer = 14;
constexpr int flagStrangerPokes = 15;
constexpr int flagSanchoGreeting = 16;
constexpr int flagKanalRequest = 17;
constexpr int flagPirateShipSeen = 18;
constexpr int flagBridgeGuardsGone = 19;
constexpr int flagOfficeVisits = 20;
constexpr int flagMoneyOnDesk = 21;
constexpr int flagLouisGreeting = 22;
constexpr int flagLouisTalkStage = 23;
constexpr int flagLouisFlowers = 24;
constexpr int flagLouisWalkDone = 25;
constexpr int flagRanamaVisits = 26;
constexpr int flagRanamaRingStage = 27;
constexpr int flagRanamaTalk = 28;
constexpr int flagSewerRemark = 29;
constexpr int flagSewerSack = 30;
constexpr int flagCrankRope = 31;
constexpr int flagRopeFixed = 32;
constexpr int flagSewerGridClosed = 33;
constexpr int flagSewerPiratePeeked = 34;
constexpr int flagSabInBarrel = 35;
constexpr int flagHarbourSabTalk = 36;
constexpr int flagBoatBanner = 37;
constexpr int flagHarbourStage = 38;
constexpr int flagForestToDragon = 39;
constexpr int flagBoatSceneSeen = 40;
constexpr int flagGliderAtForest = 41;
constexpr int flagJasFollows = 42;
constexpr int flagGliderChaseDone = 43;
constexpr int flagNeedRope = 44;
constexpr int flagGirlTalkStage = 45;
constexpr int flagPath38To57 = 46;
constexpr int flagPath38To68 = 47;
constexpr int flagPath39To99 = 48;
constexpr int flagMushroom39 = 49;
constexpr int flagJasInTree = 50;
constexpr int flagJasTreeGreeting = 51;
constexpr int flagJasTreeTalkStage = 52;
constexpr int flagTreeFireStage = 53;
constexpr int flagItem16At40 = 54;
constexpr int flagTeddyStage = 55;
constexpr int flagPath42To91 = 56;
constexpr int flagSlugStage = 57;
constexpr int flagLeafAt44 = 58;
constexpr int flagSlugExploded = 59;
// 60 is used by no location.
constexpr int flagWellStage = 61;
constexpr int flagWellLooks = 62;
constexpr int flagFireplaceOpen = 63;
constexpr int flagFlowers90 = 64;
constexpr int flagFireLit = 65;
constexpr int flagCynthiaTalkStage = 66;
constexpr int flagBedStage = 67;
constexpr int flagPiratePeek57 = 68;
constexpr int flagClearingRemark = 69;
constexpr int flagMapTo57Open = 70;
constexpr int flagGliderAtClearing = 71;
constexpr int flagSackAtClearing = 72;
constexpr int flagDragonGreeting = 73;
constexpr int flagPirateBurnPending = 74;
constexpr int flagDragonTalk1 = 75;
constexpr int flagDragonTalk2 = 76;
constexpr int flagDragonTalk3 = 77;
constexpr int flagDragonLetsPass = 78;
constexpr int flagWellSolved = 79;
constexpr int flagItemInHut = 80;
constexpr int flagItemInHand = 81;
constexpr int flagSkullLeft = 82;
constexpr int flagSkullStage = 83;
constexpr int flagSkullEntered = 84;
constexpr int flagLoc17FirstVisit = 85;
constexpr int flagBushRemark = 86;
constexpr int flagBrainRemark = 87;
constexpr int flagMushroomSmoke = 88;
constexpr int flagJawsOpen = 89;
constexpr int flagSkullGreeting = 90;
constexpr int flagCrystalCaveReached = 91;
constexpr int flagLibraryOpen = 92;
constexpr int flagDwarfTalkOpen = 93;
// 94 is used by no location.
constexpr int flagJasTalkOpen = 95;
// 96 is used by no location.
constexpr int flagRamJasScene = 97;
constexpr int flagJasTalkStage69 = 98;
constexpr int flagRamTalkStage = 99;
constexpr int flagDwarfTalkStage = 100;
constexpr int flagEsragothArrival = 101;
constexpr int flagJasLetsPass = 102;
constexpr int flagJasPosition = 103;
constexpr int flagTharainGreeting = 104;
constexpr int flagTharainTalkEnd = 105;
constexpr int flagMineExitOpen = 106;
constexpr int flagTharainDone = 107;
constexpr int flagTharainTalkStage = 108;
constexpr int flagDrillPosition = 109;
constexpr int flagStone73 = 110;
constexpr int flagRailSwitch = 111;
constexpr int flagRailSwitchRemark = 112;
// Two drill sites, a pair each: site k uses 113 + 2k (its stage) and 114 + 2k.
constexpr int flagDrillSites = 113;
// Two sites times two flags, so the group takes 113 to 116. The size counts flags, not sites, and
// must grow by two for each further site.
constexpr int kDrillSiteFlags = 4;
// The first number after the drill group; a third site would need 117 and 118 and collide with
// this flag and the next.
constexpr int flagStone80Stage = 117;
constexpr int flagStone80Tried = 118;
constexpr int flagWall80Seen = 119;
constexpr int flagCrystalCaveGreeting = 120;
// The six crystal slots, clockwise from twelve o'clock: an item number or 0.
constexpr int flagCrystalSlots = 121;
// One flag for each slot, 121 to 126, with slot 0 at twelve o'clock. A seventh would land on 127,
// which is flagShipBoxesSide.
constexpr int kCrystalSlotFlags = 6;
constexpr int flagShipBoxesSide = 127;
constexpr int flagShipDoorOpen = 128;
// 129 is used by no location.
constexpr int flagShipEscaped = 130;
constexpr int flagCaptainFought = 131;
constexpr int flagHeadsOrder = 132;
constexpr int flagBannerSeen = 133;
constexpr int flagMegophiasMet = 134;
constexpr int flagFirstLanding93 = 135;
constexpr int flagBannerAt98 = 136;
constexpr int flagBannerRemark = 137;
constexpr int flagHutPassage = 138;
constexpr int flagHutRemark2 = 139;
constexpr int flagHutRemark5 = 140;
constexpr int flagMegophiasGreeting = 141;
constexpr int flagSocketActive = 142;
constexpr int flagMegophiasHasItem5 = 143;
constexpr int flagMegophiasTalkStage = 144;
constexpr int flagWindowSceneStep = 145;
constexpr int flagGateGreeting = 146;
constexpr int flagStreetGreeting = 147;
constexpr int flagGuardGreeting = 148;
constexpr int flagStreetSearch = 149;
constexpr int flagStreetRemark = 150;
constexpr int flagStreetGuardTalk = 151;
constexpr int flagStrangerAtGate = 152;
constexpr int flagDisguised = 153;
constexpr int flagGateTalkStage = 154;
// 155 is used by no location.
constexpr int flagOutOfBush = 156;
constexpr int flagPiratePubDone = 157;
constexpr int flagPiratesTalkStage = 158;
constexpr int flagCellWindowUsed = 159;
constexpr int flagGridHint = 160;
constexpr int flagJasperTalkStage = 161;
constexpr int flagJasperTalkStage2 = 162;
// The highest number in use, so a GameState must hold at least 173 flags after its per-scene
// values.
constexpr int flagCaveRemarkStage = 163;

// Flag k of a group, or null when k lies outside the group: a stage or slot
// number that comes from a saved game must not reach a neighbouring flag.
inline int32_t* drillSiteFlag(GameState& state, int k) {
    // Here k counts flags, not sites: site 1 has its stage at k = 2 (flag 115) and its second flag
    // at k = 3 (flag 116). Without the upper bound k = 4 would reach flagStone80Stage, and without
    // the lower one k = -1 would reach flagRailSwitchRemark.
    return k >= 0 && k < kDrillSiteFlags ? &state.flag(flagDrillSites + k) : nullptr;
}
// The overload for a state that is only read; the bounds are the same, but the pointer does not
// allow writing.
inline const int32_t* drillSiteFlag(const GameState& state, int k) {
    // Indexes values directly instead of calling flag, so the kSceneValues offset has to be added
    // here. If the place of the flags within values changes, this line and its crystal counterpart
    // must follow.
    return k >= 0 && k < kDrillSiteFlags ? &state.values[kSceneValues + flagDrillSites + k] : nullptr;
}
inline int32_t* crystalSlotFlag(GameState& state, int k) {
    // Slot 5 gives flag 126, the last of the group; 6 and -1 give null. The pointer leads into the
    // state itself, so writing an item number or 0 through it changes the slot at once, and it
    // must not outlive the state.
    return k >= 0 && k < kCrystalSlotFlags ? &state.flag(flagCrystalSlots + k) : nullptr;
}
inline const int32_t* crystalSlotFlag(const GameState& state, int k) {
    // Null means there is no such slot, while a pointer to 0 means the slot exists and holds no
    // item; callers must keep the two apart.
    return k >= 0 && k < kCrystalSlotFlags ? &state.values[kSceneValues + flagCrystalSlots + k] : nullptr;
}

}  // namespace qzt
