// The start menu: one full-window panel with the tabs "Spielen", "Datenquelle"
// and "Optionen", drawn with Dear ImGui until a choice is made. Screenshots and
// an automation command through the environment drive it unattended.
#include "host/launcher.h"

#include "host/launcher_menu.h"

#include "data/cab_install.h"
#include "data/file_system.h"
#include "host/platform.h"
#include "locations/location_table.h"
#include "render/picture_filters.h"
#include "render/presenter.h"
#include "render/ui_layer.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_stdlib.h>

#include <cfloat>
#include <cstdio>
#include <system_error>

namespace qzt {

namespace {

// Amber marks something the player still has to do, red something missing or unusable, green
// something found.
constexpr ImVec4 kWarn{0.95f, 0.78f, 0.35f, 1.0f};
constexpr ImVec4 kBad{0.95f, 0.45f, 0.35f, 1.0f};
constexpr ImVec4 kOk{0.55f, 0.85f, 0.45f, 1.0f};

// A popup's title is also its ID: the open test, the opening and the drawing must use the same
// string.
constexpr const char* kExtractPopup = "Entpacken";
constexpr const char* kNotePopup = "Hinweis";
constexpr const char* kTypePathHint = "Pfad eintippen, Enter übernimmt";

// SDL keeps a pointer to the filters until the dialog's callback has run.
constexpr SDL_DialogFileFilter kImageFilters[] = {
    {"CD-Abbild (*.cue, *.iso)", "cue;iso;CUE;ISO"},
    {"Alle Dateien", "*"},
};

// A folder typed by hand is taken as it stands; this line tells whether it
// is there, or, where the folder is only shown, only that it is not. A path
// whose state cannot be told counts as not found.
void folderFoundLine(const std::string& folder, bool quietWhenFound = false) {
    // With the error code, a path that cannot be examined is reported through ec instead of an
    // exception thrown out of the frame.
    std::error_code ec;
    const bool found = std::filesystem::is_directory(pathFromUtf8(folder), ec) && !ec;
    if (found && !quietWhenFound) ImGui::TextColored(kOk, "%s", "Ordner vorhanden");
    else if (!found) ImGui::TextColored(kBad, "%s", "Ordner nicht gefunden");
}

// A popup shows paths and reasons of any length: it stands in the middle of
// the screen, within it, and such text wraps there (pushScreenWrap).
void placePopup() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // These settings apply to the next window begun, so the call must come right before the
    // popup's begin. The pivot of one half centres the popup itself, and repeating it every frame
    // keeps it centred while its size changes.
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // The width may reach 80 percent of the work area, 800 pixels of 1000; FLT_MAX leaves the
    // height open.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(0.8f * viewport->WorkSize.x, FLT_MAX));
}

}  // namespace

// Refreshes the cached answers the tabs draw from, so the disk is not searched on every frame.
// Code that changes the list of sources must call this, or sourcesValid() and the check lines
// speak of the old list.
void Launcher::recheck() {
    check = checkDataSources(settings.sources);
    checked = true;
    installed = installComplete(env.installDir);
}

// Fills both the slot list and the automatic save from the folder the settings now name; a change
// of that folder has to be followed by this call.
void Launcher::rescanSaves() { slots = scanSaves(saveFolder(settings, env), autoSave); }

// Either refuses with a note or leaves the choice in pending, from where frame() hands it out.
// Everything that can refuse comes before the settings are stored and the worker starts, so a
// refused start leaves no choice behind.
void Launcher::start(LaunchChoice::Kind kind, std::string save) {
    // Checked here, while the menu can still say why: once the game has
    // started a failed load leaves it without a location.
    std::string error;
    // A new game has no file to check. For the other kinds the file is read again here, since the
    // list may be older than the file.
    if (kind != LaunchChoice::kNewGame && !checkSaveFile(save, &locationScenes, &error)) {
        note = "Spielstand " + save + " nicht ladbar: " + error;
        // The file changed since the list was read: its row must not keep
        // what it showed then.
        rescanSaves();
        return;
    }
    // With neither a Common folder given nor a place to unpack one into, the game would have no
    // Common files to start with.
    if (settings.common.empty() && env.installDir.empty()) {
        note = std::string(kNoUserDataFolder) + ": unter „Datenquelle“ einen vorhandenen Common-Ordner angeben.";
        return;
    }
    LaunchChoice choice;
    choice.kind = kind;
    choice.save = std::move(save);
    // This may stay empty, which means the unpacked files; frame() puts in their folder when it
    // hands the choice out.
    choice.common = settings.common;
    storeLauncherSettings(env.settingsPath, settings);
    pending = std::move(choice);
    // Asked anew instead of taken from installed, which is only as fresh as the last recheck().
    if (settings.common.empty() && !installComplete(env.installDir)) {
        // While this is set, frame() holds the pending choice back and shows the progress;
        // extractionPopup() clears it when the worker has finished.
        extracting = true;
        worker.start(settings.sources, env.installDir);
    }
}

// The record goes to SDL with the dialog and is freed by onDialog.
void Launcher::openFolder(int32_t kind, const std::string& location) {
    // The call returns before the player has chosen. The answer is picked up by applyDialogs() on
    // a later frame, and kind tells it which setting the path belongs to.
    auto* request = new DialogRequest{dialogs, kind};
    // A null location leaves the starting folder to the system; the final false allows one folder
    // at a time.
    SDL_ShowOpenFolderDialog(onDialog, request, window, location.empty() ? nullptr : location.c_str(), false);
}

void Launcher::openImage() {
    auto* request = new DialogRequest{dialogs, DialogResult::kSources};
    // The final true allows several files at once, so both discs' images can be picked in one go.
    SDL_ShowOpenFileDialog(onDialog, request, window, kImageFilters, SDL_arraysize(kImageFilters), nullptr, true);
}

// The panel itself never scrolls; a tab taller than a small window does.
void Launcher::scrolling(const char* id, void (Launcher::*tab)()) {
    // ImGui wants EndChild() even when BeginChild() returned false, unlike the tab items and
    // popups, so the end stands outside the condition. The size 0, 0 takes all the space left in
    // the panel.
    if (ImGui::BeginChild(id, ImVec2(0, 0), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground)) (this->*tab)();
    ImGui::EndChild();
}

void Launcher::applyDialogs() {
    std::vector<DialogResult> results;
    {
        // SDL may run a dialog's callback on another thread, so the results and the error are
        // touched only under the lock. Swapping the list out keeps the lock short: the checks
        // below, which go to the disk, run without it.
        const std::lock_guard lock(dialogs->mutex);
        results.swap(dialogs->results);
        if (!dialogs->error.empty()) {
            note = std::move(dialogs->error);
            // A moved-from string has no specified content; without the clear the same error could
            // come up again on the next frame.
            dialogs->error.clear();
        }
    }
    for (DialogResult& result : results) {
        // A dialog closed without a choice brings no path and must leave the settings as they are.
        if (result.paths.empty()) continue;
        if (result.kind == DialogResult::kSources) {
            // New sources are added to the list, while a Common or save folder replaces the one
            // before.
            for (std::string& path : result.paths) settings.sources.push_back(std::move(path));
            recheck();
        } else if (result.kind == DialogResult::kCommon) {
            // The text field has its own copy; setting both makes the field show the folder that
            // was picked.
            commonEdit = result.paths.front();
            settings.common = result.paths.front();
            recheck();
        } else if (result.kind == DialogResult::kSaveDir) {
            saveDirEdit = result.paths.front();
            settings.saveDir = result.paths.front();
            rescanSaves();
        }
    }
}

// Runs the command once, in place of a player's click. It ends with a pending choice from start()
// or with quit set, so an unattended run does not stay in the menu.
void Launcher::runAutoCommand() {
    const std::string command = std::move(autoCommand);
    // frame() comes here whenever the command is not empty, so it is cleared before anything else
    // happens.
    autoCommand.clear();
    recheck();
    rescanSaves();
    if (!sourcesValid()) {
        std::fputs("Startmenü: Datenquelle ungültig\n", stderr);
        quit = true;
    } else if (command == "new") {
        start(LaunchChoice::kNewGame, {});
    } else if (command == "continue") {
        start(LaunchChoice::kContinue, autoSave.path);
    } else if (const std::optional<int> slot = autoLoadSlot(command);
               slot && static_cast<size_t>(*slot) < slots.size()) {
        // The index is within the list here, but the slot may be empty or damaged; start() checks
        // the file and turns that into a note, which ends the run below.
        start(LaunchChoice::kLoad, slots[static_cast<size_t>(*slot)].path);
    } else {
        // An unknown command and a slot number beyond the list both end the menu.
        quit = true;
    }
    // Nobody is there to close the note: it goes to standard error.
    if (!pending && !note.empty()) {
        std::fprintf(stderr, "Startmenü: %s\n", note.c_str());
        note.clear();
        quit = true;
    }
}

// Draws one frame and returns nothing while the menu goes on; it must run between
// ImGui::NewFrame() and ImGui::Render(). Dialog answers and the automation command are applied
// first, so the tabs already draw the new state. A default LaunchChoice is returned on quitting,
// the pending one on starting.
std::optional<LaunchChoice> Launcher::frame() {
    // The text fields are filled from the settings just once; doing it on later frames would
    // overwrite what is being typed.
    if (firstFrame) {
        commonEdit = settings.common;
        saveDirEdit = settings.saveDir;
        recheck();
        rescanSaves();
    }
    applyDialogs();
    if (!autoCommand.empty()) runAutoCommand();

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The panel is fitted to the work area on every frame, so it follows a resized window.
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    constexpr ImGuiWindowFlags kPanel = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("Borkwin", nullptr, kPanel);
    const bool valid = sourcesValid();
    if (ImGui::BeginTabBar("tabs")) {
        // The flag forces a tab to the front, so it may be set only on frames with a reason for
        // it; set on every frame it would undo the player's own clicks on the tabs.
        const auto selectIf = [](bool select) { return select ? ImGuiTabItemFlags_SetSelected : 0; };
        // The first frame opens this tab when the sources are valid and the source tab when they
        // are not; during screenshots shotTab decides.
        if (ImGui::BeginTabItem("Spielen", nullptr, selectIf((firstFrame && valid && !shotMode) || shotTab == 0))) {
            tabPlay();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Datenquelle", nullptr,
                                selectIf((firstFrame && !valid) || showSources || shotTab == 1))) {
            scrolling("sources", &Launcher::tabSources);
            ImGui::EndTabItem();
        }
        // tabPlay() runs before the source tab is begun, so its request takes effect in the same
        // frame. Clearing it here makes it work once.
        showSources = false;
        if (ImGui::BeginTabItem("Optionen", nullptr, selectIf(shotTab == 2))) {
            scrolling("options", &Launcher::tabOptions);
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    // The extraction comes before the note, so a failure it reports gets its note popup in the
    // same frame.
    if (extracting) extractionPopup();
    notePopup();
    ImGui::End();
    firstFrame = false;

    // Quitting wins over a pending choice. The worker is joined first, so it is not left running
    // once the menu object is gone.
    if (quit) {
        worker.join();
        storeLauncherSettings(env.settingsPath, settings);
        return LaunchChoice{};
    }
    // A choice waits here until the extraction is over; a failed one has already taken it away in
    // extractionPopup().
    if (pending && !extracting) {
        LaunchChoice choice = std::move(*pending);
        pending.reset();
        // Filled in only now: start() tells by the empty setting that the unpacked files are
        // wanted, and the stored settings keep it empty.
        if (choice.common.empty()) choice.common = defaultCommon(env);
        return choice;
    }
    return std::nullopt;
}

void Launcher::tabPlay() {
    const float fontSize = ImGui::GetFontSize();
    const bool valid = sourcesValid();
    ImGui::Spacing();
    if (!valid) {
        ImGui::TextColored(kWarn, "%s", "Zuerst unter „Datenquelle“ die Spiel-CDs angeben.");
        if (ImGui::Button("Zur Datenquelle")) showSources = true;
        ImGui::Spacing();
    }
    // Covers everything down to the save table. Disabled blocks nest, so the inner one for the
    // continue button can only disable further.
    ImGui::BeginDisabled(!valid);
    // Sizes are multiples of the font size, so the layout grows with it: a font of 20 pixels gives
    // a button of 280 by 48.
    const ImVec2 large(14 * fontSize, 2.4f * fontSize);
    ImGui::BeginDisabled(!autoSave.exists || autoSave.damaged);
    if (ImGui::Button("Fortsetzen", large)) start(LaunchChoice::kContinue, autoSave.path);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginGroup();
    // The empty item pushes the two lines of text down, to stand about level with the middle of
    // the taller button.
    ImGui::Dummy(ImVec2(0, 0.3f * fontSize));
    if (autoSave.damaged) ImGui::TextColored(kBad, "Automatischer Spielstand beschädigt\n%s", autoSave.date.c_str());
    else if (autoSave.exists) ImGui::Text("Automatisch beim Beenden gespeichert\n%s", autoSave.date.c_str());
    else ImGui::TextDisabled("%s", "Kein automatischer Spielstand\n(entsteht beim Beenden über das Spielmenü)");
    ImGui::EndGroup();
    if (ImGui::Button("Neues Spiel", large)) start(LaunchChoice::kNewGame, {});
    ImGui::SameLine();
    ImGui::BeginGroup();
    ImGui::Dummy(ImVec2(0, 0.5f * fontSize));
    ImGui::Checkbox("Intro überspringen", &settings.skipIntro);
    ImGui::EndGroup();

    ImGui::Spacing();
    ImGui::SeparatorText("Spielstände");
    const std::string folder = saveFolder(settings, env);
    if (folder.empty()) {
        ImGui::TextColored(kWarn, "%s – unter „Optionen“ einen eigenen Ordner wählen", kNoUserDataFolder);
    } else {
        ImGui::TextDisabled("Ordner: %s", folder.c_str());
        // Saving there would fail, and its slots show as empty.
        folderFoundLine(folder, true);
    }
    // The table takes the height left above the button row, but at least six lines; in a small
    // window the row then moves down instead of the table vanishing.
    const float height = std::max(6 * fontSize, ImGui::GetContentRegionAvail().y -
                                                    1.2f * ImGui::GetFrameHeightWithSpacing());
    constexpr ImGuiTableFlags kTable = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_ScrollY;
    if (ImGui::BeginTable("saves", 2, kTable, ImVec2(0, height))) {
        ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("Gespeichert", ImGuiTableColumnFlags_WidthFixed, 9 * fontSize);
        ImGui::TableHeadersRow();
        for (size_t i = 0; i < slots.size(); ++i) {
            const SaveEntry& entry = slots[i];
            const int32_t row = static_cast<int32_t>(i);
            // Empty slots share one label, and ImGui makes its IDs from labels; the row number
            // keeps them apart.
            ImGui::PushID(row);
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::BeginDisabled(!entry.exists || entry.damaged);
            const char* label = !entry.exists   ? "– leer –"
                                : entry.damaged ? "(beschädigt)"
                                : entry.name.empty() ? "(ohne Namen)"
                                                     : entry.name.c_str();
            // One click selects the row for the load button below, a double click loads at once.
            // Rows that are empty or damaged are disabled and take neither.
            if (ImGui::Selectable(label, selected == row,
                                  ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
                selected = row;
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && valid)
                    start(LaunchChoice::kLoad, entry.path);
            }
            ImGui::EndDisabled();
            ImGui::TableSetColumnIndex(1);
            ImGui::TextUnformatted(entry.date.c_str());
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::EndDisabled();

    // The selection is kept when the list is read again, so it is tested on each frame against the
    // list as it is now: the row may have gone, become empty or been damaged.
    const bool loadable = valid && selected >= 0 && static_cast<size_t>(selected) < slots.size() &&
                          slots[static_cast<size_t>(selected)].exists && !slots[static_cast<size_t>(selected)].damaged;
    ImGui::BeginDisabled(!loadable);
    if (ImGui::Button("Laden") && loadable) start(LaunchChoice::kLoad, slots[static_cast<size_t>(selected)].path);
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Aktualisieren")) rescanSaves();
    ImGui::SameLine();
    // Moves the button to the right edge: with 300 pixels left and a button of 70 the cursor goes
    // 230 to the right. The lower limit of 0 keeps it from sliding back over its neighbours in a
    // narrow window.
    const float quitWidth = ImGui::CalcTextSize("Beenden").x + 2 * ImGui::GetStyle().FramePadding.x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - quitWidth));
    if (ImGui::Button("Beenden")) quit = true;
}

void Launcher::tabSources() {
    const float fontSize = ImGui::GetFontSize();
    ImGui::Spacing();
    ImGui::TextWrapped("%s",
                       "Die beiden Spiel-CDs als Ordner (eingelegte CD, kopierter Inhalt), als .iso oder als "
                       "BIN/CUE-Abbild (.cue wählen). Ein Ordner mit dem zusammengeführten Inhalt beider CDs "
                       "reicht ebenfalls.");
    ImGui::Spacing();

    // The row to remove is only noted in the loop and erased after the table, since erasing inside
    // would shift the entries still to be drawn.
    int32_t remove = -1;
    constexpr ImGuiTableFlags kTable =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersOuterV;
    if (ImGui::BeginTable("sources", 2, kTable)) {
        ImGui::TableSetupColumn("Pfad", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 6 * fontSize);
        for (size_t i = 0; i < settings.sources.size(); ++i) {
            const int32_t row = static_cast<int32_t>(i);
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::AlignTextToFramePadding();
            ImGui::Text("CD-Quelle %d: %s", row + 1, settings.sources[i].c_str());
            ImGui::TableSetColumnIndex(1);
            // Every row has a button with the same label, so the row number has to make its ID.
            ImGui::PushID(row);
            if (ImGui::SmallButton("Entfernen")) remove = row;
            ImGui::PopID();
        }
        if (settings.sources.empty()) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::TextDisabled("%s", "Noch keine Datenquelle angegeben.");
        }
        ImGui::EndTable();
    }
    if (remove >= 0) {
        settings.sources.erase(settings.sources.begin() + remove);
        recheck();
    }

    if (ImGui::Button("Ordner hinzufügen …")) openFolder(DialogResult::kSources, {});
    ImGui::SameLine();
    if (ImGui::Button("Abbild hinzufügen … (.cue/.iso)")) openImage();
    // The button ends where the list above ends.
    constexpr const char* kAdd = "Hinzufügen";
    const ImGuiStyle& style = ImGui::GetStyle();
    // What remains after the button's text, its padding on both sides and the gap between the two:
    // 600 wide with a text of 80, padding 4 and gap 8 leaves 504.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(kAdd).x -
                            2 * style.FramePadding.x - style.ItemSpacing.x);
    // With this flag the field reports true on Enter instead of on every edit, so a half-typed
    // path is not taken and checked.
    const bool entered = ImGui::InputTextWithHint("##path", "oder Pfad eintippen, z. B. D:\\ oder /run/media/…",
                                                  &pathEdit, ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    const bool added = ImGui::Button(kAdd);
    // Enter and the button do the same; an empty field is ignored. The path is added even if
    // nothing is found there, and the check below tells about it.
    if ((entered || added) && !pathEdit.empty()) {
        settings.sources.push_back(pathEdit);
        pathEdit.clear();
        recheck();
    }

    ImGui::Spacing();
    ImGui::SeparatorText("Prüfung");
    if (!checked) recheck();
    for (const CheckLine& line : sourceCheckLines(check, settings.sources.size())) {
        const ImVec4 colour = line.tone == CheckLine::kGood  ? kOk
                              : line.tone == CheckLine::kBad ? kBad
                              : line.tone == CheckLine::kNote
                                  ? ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled)
                                  : ImGui::GetStyleColorVec4(ImGuiCol_Text);
        // The wrapped text has no colour of its own to pass, so it goes over the style stack; each
        // push needs its pop.
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        ImGui::TextWrapped("%s", line.text.c_str());
        ImGui::PopStyleColor();
    }

    ImGui::Spacing();
    ImGui::SeparatorText("Common-Dateien (Revuvuz, Musik, Inventar)");
    const bool haveCommon = !settings.common.empty();
    // An empty setting alone cannot tell "unpack" from "own folder, not named yet"; commonChosen
    // holds the second case until a path is given.
    const bool useCommon = haveCommon || commonChosen;
    ImGui::BeginDisabled(!env.unshieldAvailable);
    if (ImGui::RadioButton("Aus der CD entpacken (SETUP/DATA1.CAB)", !useCommon)) {
        // An empty setting is what selects unpacking. The field keeps its text, so switching back
        // below takes the same folder again.
        settings.common.clear();
        commonChosen = false;
        recheck();
    }
    ImGui::EndDisabled();
    if (!env.unshieldAvailable) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", "(ohne libunshield gebaut)");
    }
    constexpr const char* kUseCommon = "Vorhandenen Common-Ordner verwenden (installiertes Original)";
    if (!useCommon) {
        ImGui::Indent();
        // Without a source there was nothing to search, so a missing cabinet is not reported yet.
        if (!settings.sources.empty()) {
            if (check.cabFound) ImGui::TextColored(kOk, "%s", "SETUP/DATA1.CAB gefunden");
            else ImGui::TextColored(kBad, "%s", "SETUP/DATA1.CAB fehlt (CD 1)");
        }
        ImGui::TextDisabled("Ziel: %s – %s", pathToUtf8(env.installDir).c_str(),
                            installed ? "bereits entpackt" : "wird beim ersten Start entpackt");
        ImGui::Unindent();
        if (ImGui::RadioButton(kUseCommon, false)) {
            // Set before the dialog opens, so the radio button stays on this choice even if the
            // dialog is cancelled. A path already in the field is used at once and needs no
            // dialog.
            commonChosen = true;
            if (!commonEdit.empty()) settings.common = commonEdit;
            else openFolder(DialogResult::kCommon, {});
        }
    } else {
        // Drawn as selected with its result dropped: a click on the choice already made changes
        // nothing.
        ImGui::RadioButton(kUseCommon, true);
    }
    // Up as soon as the folder is chosen: without a desktop file dialog the
    // field is the only way to give it.
    if (useCommon || !commonEdit.empty()) {
        ImGui::Indent();
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 9 * fontSize);
        // Typed text reaches the setting on Enter; until then it stands in the field alone and the
        // line below judges the former folder.
        if (ImGui::InputTextWithHint("##common", kTypePathHint, &commonEdit, ImGuiInputTextFlags_EnterReturnsTrue) &&
            !commonEdit.empty())
            settings.common = commonEdit;
        ImGui::SameLine();
        // The part after ## is not shown but counts for the ID.
        if (ImGui::Button("Durchsuchen …##common")) openFolder(DialogResult::kCommon, settings.common);
        if (!settings.common.empty()) folderFoundLine(settings.common);
        ImGui::Unindent();
    }
}

void Launcher::tabOptions() {
    const float fontSize = ImGui::GetFontSize();
    // Belongs to the item drawn just before the call, so it must follow its checkbox directly.
    // Disabled items are included, which lets the 3D option explain itself while the sound is
    // muted.
    const auto tip = [](const char* text) {
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
    };
    ImGui::Spacing();
    ImGui::SeparatorText("Ton");
    ImGui::Checkbox("Stumm (ohne Tonausgabe)", &settings.mute);
    // Muting only greys the controls out; the volumes keep their values for when it is switched
    // off again.
    ImGui::BeginDisabled(settings.mute);
    // The slider works on a local int and writes back only on a change. The doubled percent sign
    // in the format prints one, as in "70 %".
    const auto volume = [fontSize](const char* label, int32_t& value) {
        ImGui::SetNextItemWidth(18 * fontSize);
        int v = value;
        if (ImGui::SliderInt(label, &v, 0, 100, "%d %%")) value = v;
    };
    volume("Musik", settings.musicVolume);
    volume("Effekte", settings.sfxVolume);
    volume("Sprache", settings.speechVolume);
    ImGui::Checkbox("3D-Ton wie mit Hardware-3D und EAX 1.0", &settings.audio3d);
    tip("Das Original nutzt 3D nur mit freien Hardware-3D-Puffern der Soundkarte;\naus = wie ein heutiges System "
        "ohne Hardware-3D (AUDIO.md).");
    ImGui::EndDisabled();

    ImGui::SeparatorText("Spiel");
    ImGui::Checkbox("Untertitel", &settings.subtitles);
    ImGui::Checkbox("Intro überspringen (bei „Neues Spiel“)", &settings.skipIntro);
    tip("Port-Option: startet direkt in Schauplatz 1, Szene 7 (Ende des Intros).\nDas Original zeigt das Intro "
        "immer.");
    ImGui::Checkbox("Hotspots anzeigen, solange Tab gedrückt ist", &settings.hotspotKey);
    tip("Port-Hilfe: markiert alle anklickbaren Stellen der Szene mit ihrem Namen.\nDas Original kennt das nicht; "
        "Tab ist dort ohne Funktion.");
    ImGui::Checkbox("Korrektur: Revuvuz springt nicht an unerreichbare Stellen", &settings.fixWalkJump);
    tip("Port-Korrektur: Findet der Wegsucher zum Klickpunkt keinen Weg, setzt das\nOriginal die Figur direkt "
        "dorthin (z. B. hinter Büsche am Bildrand).\nAn: Revuvuz bleibt stehen. Aus = wie im Original.");
    ImGui::Checkbox("Beim Schließen des Fensters automatisch speichern", &settings.saveOnClose);
    tip("Port-Option: wie „Beenden“ im Spielmenü (SaveGameExit.qzt).");

    ImGui::SeparatorText("Bild");
    // The controls report one change for the whole group, so the former state is kept to switch
    // the window only when the fullscreen box itself was changed.
    const bool wasFullscreen = settings.fullscreen;
    if (displayControls(settings.display, presenter.kind() == Presenter::kOpenGl, &settings.fullscreen)) {
        if (settings.fullscreen != wasFullscreen) SDL_SetWindowFullscreen(window, settings.fullscreen);
        // A display setting that could not be applied comes back as a text, which notePopup()
        // shows in this same frame.
        const std::string error = applyDisplay(presenter, settings.display);
        if (!error.empty()) note = displayLabel(settings.display) + ": " + error;
    }
    ImGui::TextDisabled("%s", "Im Spiel: Alt+F Filter, Alt+C CRT, Alt+D Entbänderung, Alt+I Skalierung,\nAlt+Enter "
                              "Vollbild, Alt+O Bild-Einstellungen.");
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 40 * fontSize);
    ImGui::TextDisabled("Ausgabe: %s", presenter.info().c_str());
    ImGui::PopTextWrapPos();

    ImGui::SeparatorText("Spielstand-Ordner");
    // As with the Common folder, the flag holds the choice while no path is given yet.
    const bool ownSaveDir = !settings.saveDir.empty() || saveDirChosen;
    if (ImGui::RadioButton("Benutzer-Datenordner (Standard)", !ownSaveDir)) {
        // An empty setting stands for the user data folder. The list is read again because the
        // saves now come from there.
        settings.saveDir.clear();
        saveDirChosen = false;
        rescanSaves();
    }
    ImGui::SameLine();
    ImGui::TextDisabled("%s", env.userDataDir.c_str());
    // The button is the first operand, so it is drawn in either state; the second ignores a click
    // when the choice is already made.
    if (ImGui::RadioButton("Eigener Ordner", ownSaveDir) && !ownSaveDir) {
        saveDirChosen = true;
        if (!saveDirEdit.empty()) {
            settings.saveDir = saveDirEdit;
            rescanSaves();
        } else {
            openFolder(DialogResult::kSaveDir, {});
        }
    }
    if (ownSaveDir || !saveDirEdit.empty()) {
        ImGui::Indent();
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 9 * fontSize);
        if (ImGui::InputTextWithHint("##savedir", kTypePathHint, &saveDirEdit, ImGuiInputTextFlags_EnterReturnsTrue) &&
            !saveDirEdit.empty()) {
            // The save list belongs to the folder, so it is read again at once, without waiting
            // for the player to press the refresh button.
            settings.saveDir = saveDirEdit;
            rescanSaves();
        }
        ImGui::SameLine();
        if (ImGui::Button("Durchsuchen …##save")) openFolder(DialogResult::kSaveDir, settings.saveDir);
        // A save into a folder that is not there fails.
        if (!settings.saveDir.empty()) folderFoundLine(settings.saveDir);
        ImGui::Unindent();
    }
    ImGui::TextDisabled("%s", "Der Ordner des installierten Originals (Common) kann auch gewählt werden.");
}

// Runs on each frame while extracting is set: it shows the progress and is also the place where
// the worker's end is noticed. Success leaves pending for frame() to return, failure drops it and
// leaves a note.
void Launcher::extractionPopup() {
    // Opened again if it has been closed, so the popup stays up for as long as the worker runs.
    if (!ImGui::IsPopupOpen(kExtractPopup)) ImGui::OpenPopup(kExtractPopup);
    placePopup();
    const bool open = ImGui::BeginPopupModal(kExtractPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    if (open) {
        ImGui::TextUnformatted("Common-Dateien und Borkwin.exe werden aus SETUP/DATA1.CAB entpackt:");
        pushScreenWrap();
        ImGui::TextDisabled("%s", pathToUtf8(env.installDir).c_str());
        ImGui::PopTextWrapPos();
        const ExtractionBar bar = extractionBar(worker.copied(), worker.cabinetSize(), worker.done(), worker.total());
        ImGui::ProgressBar(bar.fraction, ImVec2(28 * ImGui::GetFontSize(), 0), bar.label.c_str());
    }
    // Looked at even when the popup could not begin, so that the menu never
    // waits on a worker it cannot see.
    if (worker.finished()) {
        // Joined before the result is read and before extracting is cleared, so the thread has
        // ended when the choice is handed out.
        worker.join();
        extracting = false;
        if (!worker.ok()) {
            note = "Entpacken fehlgeschlagen: " + worker.error() +
                   " – alternativ unter „Datenquelle“ einen vorhandenen Common-Ordner angeben.";
            // Without this, frame() would start the game although its Common files are incomplete;
            // the player stays in the menu instead.
            pending.reset();
        }
        // A popup can be closed only between its begin and its end, hence the test here and the
        // end after it.
        if (open) ImGui::CloseCurrentPopup();
    }
    if (open) ImGui::EndPopup();
}

// The text itself is the state: any code that fills note brings the popup up, and it stays until
// OK empties it.
void Launcher::notePopup() {
    if (note.empty()) return;
    if (!ImGui::IsPopupOpen(kNotePopup)) ImGui::OpenPopup(kNotePopup);
    placePopup();
    if (ImGui::BeginPopupModal(kNotePopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        pushScreenWrap();
        // Printed without a format, so a percent sign in a path or an error text stays as it is.
        ImGui::TextUnformatted(note.c_str());
        ImGui::PopTextWrapPos();
        if (ImGui::Button("OK")) {
            note.clear();
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

// Owns the event loop until a choice is made. In screenshot mode it runs through the three tabs
// without waiting for input, then takes the automation command or quits.
LaunchChoice runLauncher(SDL_Window* window, Presenter& presenter, LauncherSettings& settings,
                         const LauncherEnv& env) {
    // SDL sends typed text only while text input is on, and the path fields need it; it is
    // switched off again before returning.
    SDL_StartTextInput(window);
    presenter.clearFrame();
    Launcher menu(window, presenter, settings, env);
    const char* shotBase = SDL_getenv("QZT_LAUNCHER_SHOT");
    menu.shotMode = shotBase != nullptr;
    const std::string shotName = shotBase ? shotBase : "";
    uint32_t frame = 0;
    std::optional<LaunchChoice> choice;
    while (!choice) {
        SDL_Event event;
        if (menu.shotMode) {
            // Each tab gets four frames: frames 0 to 3 show tab 0, 4 to 7 tab 1 and 8 to 11 tab 2.
            menu.shotTab = static_cast<int32_t>(frame / 4);
            while (SDL_PollEvent(&event)) ImGui_ImplSDL3_ProcessEvent(&event);
        } else if (SDL_WaitEventTimeout(&event, 100)) {
            // The wait has already taken one event, so that one is handled before more are polled.
            // After 100 ms without any, a frame is drawn all the same, which brings in dialog
            // answers and the extraction's progress.
            do {
                ImGui_ImplSDL3_ProcessEvent(&event);
                // Only noted here; frame() stores the settings and joins the worker before the
                // loop ends.
                if (event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) menu.quit = true;
            } while (SDL_PollEvent(&event));
        }

        presenter.imguiNewFrame();
        ImGui::NewFrame();
        choice = menu.frame();
        ImGui::Render();

        SDL_Surface* shot = nullptr;
        // The picture is taken on the last of a tab's four frames, when its layout has had time to
        // settle.
        const bool wantShot = menu.shotMode && frame % 4 == 3;
        presenter.present(true, wantShot ? &shot : nullptr);
        if (shot) {
            // Frame 7 with the base "out" writes "out-1.bmp".
            const std::string name = shotName + "-" + std::to_string(frame / 4) + ".bmp";
            SDL_SaveBMP(shot, name.c_str());
            // The surface handed back belongs to this loop and has to be freed here.
            SDL_DestroySurface(shot);
        }
        // Frame 11 took the third picture. The command is set after menu.frame() has run, so it is
        // carried out on the next pass; turning shotMode off also brings back the waiting for
        // events. Without a command the next frame quits.
        if (menu.shotMode && frame == 11) {
            if (const char* command = SDL_getenv("QZT_LAUNCHER_AUTO")) {
                menu.autoCommand = command;
                menu.shotMode = false;
            } else {
                menu.quit = true;
            }
        }
        ++frame;
    }
    SDL_StopTextInput(window);
    return *choice;
}

}  // namespace qzt
