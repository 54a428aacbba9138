// Set-up of Dear ImGui and the picture controls built on it.
#include "render/ui_layer.h"

#include "media/font.h"
#include "render/presenter.h"

#include <SDL3/SDL_video.h>
#include <imgui.h>

#include <algorithm>

namespace qzt {

namespace {

constexpr float kFontPixels = 17.0f;
// Measured in font heights so that the boxes grow with the text: at 17 pixels a box is 16 * 17 =
// 272 pixels wide.
constexpr float kComboWidthInFonts = 16.0f;

struct ColourOverride {
    ImGuiCol slot;
    ImVec4 colour;
};

constexpr ImVec4 kPanel{0.16f, 0.12f, 0.09f, 1.0f};
constexpr ImVec4 kFrame{0.22f, 0.17f, 0.12f, 1.0f};
constexpr ImVec4 kBrass{0.55f, 0.40f, 0.17f, 1.0f};
constexpr ImVec4 kBrassLight{0.78f, 0.58f, 0.25f, 1.0f};
constexpr ImVec4 kBrassBright{0.90f, 0.70f, 0.32f, 1.0f};

// Laid over ImGui's own dark colours, so a slot that is not listed here keeps its dark default.
constexpr ColourOverride kColours[] = {
    {ImGuiCol_Text, {0.95f, 0.91f, 0.82f, 1.0f}},
    {ImGuiCol_TextDisabled, {0.58f, 0.52f, 0.44f, 1.0f}},
    {ImGuiCol_WindowBg, {0.10f, 0.08f, 0.06f, 1.0f}},
    {ImGuiCol_ChildBg, kPanel},
    {ImGuiCol_PopupBg, kPanel},
    {ImGuiCol_TitleBg, kPanel},
    {ImGuiCol_TitleBgActive, kPanel},
    {ImGuiCol_Border, {0.35f, 0.27f, 0.16f, 1.0f}},
    {ImGuiCol_FrameBg, kFrame},
    {ImGuiCol_Tab, kFrame},
    {ImGuiCol_TableHeaderBg, kFrame},
    {ImGuiCol_FrameBgHovered, {0.30f, 0.23f, 0.15f, 1.0f}},
    {ImGuiCol_FrameBgActive, {0.36f, 0.27f, 0.17f, 1.0f}},
    {ImGuiCol_Button, kBrass},
    {ImGuiCol_HeaderHovered, kBrass},
    {ImGuiCol_TabSelected, kBrass},
    {ImGuiCol_ButtonHovered, kBrassLight},
    {ImGuiCol_HeaderActive, kBrassLight},
    {ImGuiCol_SliderGrab, kBrassLight},
    {ImGuiCol_TabHovered, kBrassLight},
    {ImGuiCol_PlotHistogram, kBrassLight},
    {ImGuiCol_ButtonActive, kBrassBright},
    {ImGuiCol_CheckMark, kBrassBright},
    {ImGuiCol_SliderGrabActive, kBrassBright},
    {ImGuiCol_TabSelectedOverline, kBrassBright},
    {ImGuiCol_Header, {0.45f, 0.32f, 0.15f, 1.0f}},
    {ImGuiCol_TableRowBgAlt, {1.0f, 1.0f, 1.0f, 0.03f}},
};

// One combo box over a filter table; choosing any row counts as a change,
// the one already chosen included, so the caller re-applies it.
bool filterCombo(const char* name, const char* preview, std::span<const FilterInfo> rows, const FilterInfo* current,
                 bool glFilters, std::string& id) {
    // The id is written only when a row is picked. While the box is closed BeginCombo returns
    // false, and EndCombo must not be called then.
    bool changed = false;
    ImGui::SetNextItemWidth(kComboWidthInFonts * ImGui::GetFontSize());
    // The tables are short: every row in view, none cut at the list's edge.
    if (!ImGui::BeginCombo(name, preview, ImGuiComboFlags_HeightLargest)) return false;
    for (const FilterInfo& row : rows) {
        // A row with a preset needs shaders; without them it stays visible but cannot be picked.
        // The pair of calls is balanced in either case, since BeginDisabled takes the condition as
        // its argument.
        ImGui::BeginDisabled(row.preset && !glFilters);
        // The highlighted row is found by its address, so current has to point into rows; a copy
        // with the same id would not match.
        if (ImGui::Selectable(row.label, &row == current)) {
            id = row.id;
            changed = true;
        }
        ImGui::EndDisabled();
        // Passing the tip through "%s" keeps a percent sign in it from being read as a format.
        if (row.tip && row.tip[0]) ImGui::SetItemTooltip("%s", row.tip);
    }
    ImGui::EndCombo();
    return changed;
}

}  // namespace

float uiScale(float displayScale, float pixelDensity) {
    // A display scale of 2 at density 2 gives 1, a scale of 1.5 at density 1 gives 1.5. The inner
    // limit avoids a division by zero when SDL reports a density of 0 on failure, the outer one
    // keeps the controls from shrinking below their design size.
    return std::max(1.0f, displayScale / std::max(1.0f, pixelDensity));
}

void uiCreate(SDL_Window* window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name ImGui neither reads nor writes its imgui.ini in the working folder.
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;

    const float scale = window ? uiScale(SDL_GetWindowDisplayScale(window), SDL_GetWindowPixelDensity(window)) : 1.0f;

    ImGuiStyle& style = ImGui::GetStyle();
    // Fills the whole colour table, so it has to run before the overrides from kColours.
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 0.0f;
    style.FrameRounding = 4.0f;
    style.GrabRounding = 4.0f;
    style.TabRounding = 4.0f;
    style.FramePadding = ImVec2(10.0f, 6.0f);
    style.ItemSpacing = ImVec2(10.0f, 8.0f);
    style.WindowPadding = ImVec2(20.0f, 16.0f);
    for (const ColourOverride& entry : kColours) style.Colors[entry.slot] = entry.colour;
    // Multiplies the paddings and roundings set above, so it comes after them. It leaves the font
    // size alone, which is why that is scaled separately on the next line.
    style.ScaleAllSizes(scale);
    style.FontSizeBase = kFontPixels * scale;

    const std::string path = Font::findSystemFont(false, false);
    ImFont* font = nullptr;
    if (!path.empty()) {
        ImFontConfig config;
        config.OversampleH = 2;
        font = io.Fonts->AddFontFromFileTTF(path.c_str(), kFontPixels * scale, &config);
    }
    // Reached when no system font was found or when it could not be loaded; ImGui's built-in font
    // then takes the same size.
    if (!font) {
        ImFontConfig config;
        config.SizePixels = kFontPixels * scale;
        io.Fonts->AddFontDefault(&config);
    }
}

void uiDestroy() {
    // Does nothing when no context exists, so it may also follow a start that never reached
    // uiCreate.
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
}

// In a viewport with a work width of 1280 the text wraps at 960, counted from the left edge of the
// current window.
void pushScreenWrap() { ImGui::PushTextWrapPos(0.75f * ImGui::GetMainViewport()->WorkSize.x); }

std::string applyDisplay(Presenter& presenter, const DisplaySettings& settings) {
    std::string error;
    if (presenter.setDisplay(settings, &error)) return {};
    // An empty string means success to the caller, so a failure without a reason still needs some
    // text.
    return error.empty() ? std::string("nicht verfügbar") : error;
}

bool displayControls(DisplaySettings& settings, bool glFilters, bool* fullscreen) {
    bool changed = false;
    const FilterInfo* crtRow = findFilter(crtFilters(), settings.crt);
    const FilterInfo* scalerRow = findFilter(scalerFilters(), settings.filter);
    const bool crtActive = crtRow && crtRow->preset;
    // Without shaders a shader row's picture is the plain one: the combo box
    // shows that, the setting keeps the row for an output that can.
    if (!glFilters && scalerRow && scalerRow->preset) scalerRow = findFilter(scalerFilters(), "original");

    if (!glFilters)
        ImGui::TextColored(ImVec4(0.95f, 0.78f, 0.35f, 1.0f), "Ohne OpenGL 3.3 nur „Original“ und „Weich“.");

    ImGui::BeginDisabled(crtActive);
    // The |= still runs the call on its right once changed is true; with || the later controls
    // would not be drawn in that frame.
    changed |= filterCombo("Filter", scalerRow ? scalerRow->label : "?", scalerFilters(), scalerRow, glFilters,
                           settings.filter);
    ImGui::EndDisabled();
    if (crtActive) {
        ImGui::SameLine();
        ImGui::TextDisabled("(CRT skaliert selbst)");
    }

    ImGui::BeginDisabled(!glFilters);
    changed |= filterCombo("CRT-Röhre", crtRow ? crtRow->label : "Aus", crtFilters(), crtRow, glFilters, settings.crt);
    changed |= ImGui::Checkbox("Entbänderung (16-Bit-Farbstufen glätten)", &settings.deband);
    ImGui::EndDisabled();

    // RadioButton also reports a click on the option already chosen; the second condition keeps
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

    if (fullscreen) changed |= ImGui::Checkbox("Vollbild", fullscreen);
    return changed;
}

}  // namespace qzt
