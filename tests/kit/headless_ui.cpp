// Frames of a Dear ImGui context that draws nowhere.
#include "kit/headless_ui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

namespace qzt::test {

namespace {

constexpr const char* kWindow = "Test";

}  // namespace

HeadlessUi::HeadlessUi() {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 960);
    // Textures are asked for and never made: nothing is drawn.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
}

HeadlessUi::~HeadlessUi() { ImGui::DestroyContext(context_); }

void HeadlessUi::frame(const std::function<void()>& body) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::Begin(kWindow, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    body();
    ImGui::End();
    ImGui::Render();
}

bool HeadlessUi::click(const char* label, const std::function<void()>& body) {
    // A first frame makes the window and lays it out.
    frame(body);
    frame(body);
    return clickIn(ImGui::FindWindowByName(kWindow), label, body);
}

bool HeadlessUi::clickInCombo(const char* label, const std::function<void()>& body) {
    for (ImGuiWindow* window : context_->Windows)
        if (window->Active && (window->Flags & ImGuiWindowFlags_Popup) && std::strncmp(window->Name, "##Combo_", 8) == 0)
            return clickIn(window, label, body);
    return false;
}

void HeadlessUi::clickAway(const std::function<void()>& body) {
    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(io.DisplaySize.x - 2, io.DisplaySize.y - 2);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    frame(body);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    frame(body);
}

bool HeadlessUi::clickIn(ImGuiWindow* window, const char* label, const std::function<void()>& body) {
    if (!window) return false;
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiID id = ImHashStr(label, 0, window->ID);
    const ImRect area = window->Rect();
    for (float y = area.Min.y + 1; y < area.Max.y; y += 4) {
        for (float x = area.Min.x + 1; x < area.Max.x; x += 8) {
            io.AddMousePosEvent(x, y);
            frame(body);
            if (context_->HoveredId != id) continue;
            io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
            frame(body);
            io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
            frame(body);
            frame(body);  // a list that opened gets its size
            return true;
        }
    }
    return false;
}

}  // namespace qzt::test
