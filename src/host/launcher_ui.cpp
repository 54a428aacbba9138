// The user-interface layer the start menu draws with: context, style, font
// and the picture-setting controls.
#include "host/launcher_ui.h"

#include "media/font.h"
#include "render/presenter.h"

#include <SDL3/SDL_video.h>
#include <imgui.h>

#include <algorithm>
#include <span>

namespace qzt {

namespace {

// Sets up and tears down the Dear ImGui context the start menu draws with, and draws the
// picture-setting controls. uiCreate has to run before anything is drawn, because it makes the
// context and gives it the colours, the scale and the font. displayControls writes the user's
// choices straight into the caller's DisplaySettings and reports a change; applyDisplay then hands
// the settings to the presenter and turns a refusal into a text. Nothing is kept here between
// calls: the state lives in ImGui's context and in the arguments.
struct ColourOverride {
    ImGuiCol slot;
    ImVec4 colour;
};

constexpr ImVec4 kPanel{0.16f, 0.12f, 0.09f, 1};
constexpr ImVec4 kFrame{0.22f, 0.17f, 0.12f, 1};
constexpr ImVec4 kButton{0.55f, 0.40f, 0.17f, 1};
constexpr ImVec4 kHover{0.78f, 0.58f, 0.25f, 1};
constexpr ImVec4 kActive{0.90f, 0.70f, 0.32f, 1};

// Each entry names its own slot, so the order is free; slots not listed keep the colour
// StyleColorsDark gave them.
constexpr ColourOverride kColours[] = {
    {ImGuiCol_Text, {0.95f, 0.91f, 0.82f, 1}},
    {ImGuiCol_TextDisabled, {0.58f, 0.52f, 0.44f, 1}},
    {ImGuiCol_WindowBg, {0.10f, 0.08f, 0.06f, 1}},
    {ImGuiCol_ChildBg, kPanel},
    {ImGuiCol_PopupBg, kPanel},
    {ImGuiCol_TitleBg, kPanel},
    {ImGuiCol_TitleBgActive, kPanel},
    {ImGuiCol_Border, {0.35f, 0.27f, 0.16f, 1}},
    {ImGuiCol_FrameBg, kFrame},
    {ImGuiCol_Tab, kFrame},
    {ImGuiCol_TableHeaderBg, kFrame},
    {ImGuiCol_FrameBgHovered, {0.30f, 0.23f, 0.15f, 1}},
    {ImGuiCol_FrameBgActive, {0.36f, 0.27f, 0.17f, 1}},
    {ImGuiCol_Button, kButton},
    {ImGuiCol_HeaderHovered, kButton},
    {ImGuiCol_TabSelected, kButton},
    {ImGuiCol_ButtonHovered, kHover},
    {ImGuiCol_HeaderActive, kHover},
    {ImGuiCol_SliderGrab, kHover},
    {ImGuiCol_TabHovered, kHover},
    {ImGuiCol_PlotHistogram, kHover},
    {ImGuiCol_ButtonActive, kActive},
    {ImGuiCol_CheckMark, kActive},
    {ImGuiCol_SliderGrabActive, kActive},
    {ImGuiCol_TabSelectedOverline, kActive},
    {ImGuiCol_Header, {0.45f, 0.32f, 0.15f, 1}},
    {ImGuiCol_TableRowBgAlt, {1, 1, 1, 0.03f}},
};

// A high-density window already has its pixels scaled; only the rest of the
// display scale is the interface's.
float interfaceScale(SDL_Window* window) {
    // SDL answers 0 on failure, so both clamps also keep the division and the result usable.
    // Display scale 2 at density 2 gives 1; 1.5 at density 1 gives 1.5.
    const float density = std::max(1.0f, SDL_GetWindowPixelDensity(window));
    return std::max(1.0f, SDL_GetWindowDisplayScale(window) / density);
}

// An id that is not among the rows shows the unknown text and marks no row; id is written only
// when a row is picked.
bool filterCombo(const char* label, std::span<const FilterInfo> rows, std::string& id, const char* unknown,
                 bool glFilters) {
    const FilterInfo* current = findFilter(rows, id);
    bool changed = false;
    ImGui::SetNextItemWidth(16 * ImGui::GetFontSize());
    if (ImGui::BeginCombo(label, current ? current->label : unknown)) {
        for (const FilterInfo& row : rows) {
            ImGui::BeginDisabled(row.preset && !glFilters);
            if (ImGui::Selectable(row.label, current == &row)) {
                id = row.id;
                changed = true;
            }
            ImGui::EndDisabled();
            // ImGui reports no hover for disabled items by default; the flag lets a greyed-out row
            // still show its tip.
            if (row.tip && *row.tip && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                ImGui::SetTooltip("%s", row.tip);
        }
        ImGui::EndCombo();
    }
    return changed;
}

}  // namespace

void uiCreate(SDL_Window* window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    const float scale = interfaceScale(window);

    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 0;
    style.FrameRounding = style.GrabRounding = style.TabRounding = 4;
    style.FramePadding = ImVec2(10, 6);
    style.ItemSpacing = ImVec2(10, 8);
    style.WindowPadding = ImVec2(20, 16);
    for (const ColourOverride& entry : kColours) style.Colors[entry.slot] = entry.colour;
    // Multiplies the sizes set above, so it has to follow them: at scale 1.5 the frame padding of
    // 10 by 6 becomes 15 by 9. It leaves the font size alone, which is why that carries the factor
    // itself.
    style.ScaleAllSizes(scale);
    style.FontSizeBase = 17 * scale;

    const std::string path = Font::findSystemFont(false, false);
    ImFontConfig config;
    config.OversampleH = 2;
    // With no path, or a file that does not load, ImGui's built-in font takes over, so the atlas
    // has a font either way.
    if (path.empty() || !io.Fonts->AddFontFromFileTTF(path.c_str(), 17 * scale, &config))
        io.Fonts->AddFontDefault();
}

void uiDestroy() {
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
}

std::string applyDisplay(Presenter& presenter, const DisplaySettings& settings) {
    std::string error;
    if (presenter.setDisplay(settings, &error)) return {};
    return error.empty() ? "nicht verfügbar" : error;
}

bool displayControls(DisplaySettings& settings, bool glFilters, bool* fullscreen) {
    const FilterInfo* crt = findFilter(kCrt, settings.crt);
    // Taken before the combos are drawn: a tube preset picked in this frame greys out the filter
    // from the next one.
    const bool crtActive = crt && crt->preset;
    bool changed = false;
    if (!glFilters) ImGui::TextColored(ImVec4(0.95f, 0.78f, 0.35f, 1), "%s", "Ohne OpenGL 3.3 nur „Original“ und „Weich“.");
    ImGui::BeginDisabled(crtActive);
    // The |= evaluates its right side even when changed is already true; a short-circuiting ||
    // would leave later controls undrawn for that frame.
    changed |= filterCombo("Filter", kScalers, settings.filter, "?", glFilters);
    ImGui::EndDisabled();
    if (crtActive) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", "(CRT skaliert selbst)");
    }
    ImGui::BeginDisabled(!glFilters);
    changed |= filterCombo("CRT-Röhre", kCrt, settings.crt, "Aus", glFilters);
    changed |= ImGui::Checkbox("Entbänderung (16-Bit-Farbstufen glätten)", &settings.deband);
    ImGui::EndDisabled();
    // A radio button also returns true when the chosen one is clicked again; the second test keeps
    // that from counting as a change.
    if (ImGui::RadioButton("Ganzzahlig skalieren", settings.integerScale) && !settings.integerScale) {
        settings.integerScale = true;
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::RadioButton("Fenster füllen (4:3)", !settings.integerScale) && settings.integerScale) {
        settings.integerScale = false;
        changed = true;
    }
    // A null pointer leaves the checkbox out.
    if (fullscreen) changed |= ImGui::Checkbox("Vollbild", fullscreen);
    return changed;
}

}  // namespace qzt
