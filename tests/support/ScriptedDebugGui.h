#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DebugGui.h"

namespace lr::test {

// A development overlay for tests: records what behaviours draw and presses buttons by label
// (a pressed label reports a click the next time a button with that label is drawn).
class ScriptedDebugGui : public platform::DebugGui {
public:
    struct Item {
        enum Kind { Button, Text } kind = Button;
        std::string label;  // the button's label or the text
        std::string panel;
        float x = 0, y = 0;           // the panel's top-left corner
        float width = 0, height = 0;  // 0: sized by the overlay
    };

    std::vector<Item> drawn;

    void Press(std::string label) { pending.push_back(std::move(label)); }
    bool PressPending() const { return !pending.empty(); }
    void Clear() { drawn.clear(); }

    const Item* Find(std::string_view label) const {
        for (const Item& item : drawn)
            if (item.label == label) return &item;
        return nullptr;
    }
    const Item* FindText(std::string_view panel) const {
        for (const Item& item : drawn)
            if (item.kind == Item::Text && item.panel == panel) return &item;
        return nullptr;
    }

    void BeginPanel(std::string_view title, float x, float y) override {
        panel = std::string(title);
        panelX = x;
        panelY = y;
    }
    void EndPanel() override { panel.clear(); }
    bool Button(std::string_view label) override { return Record(label, 0, 0); }
    bool SizedButton(std::string_view label, float width, float height) override {
        return Record(label, width, height);
    }
    void Text(std::string_view text) override {
        drawn.push_back({Item::Text, std::string(text), panel, panelX, panelY, 0, 0});
    }

private:
    bool Record(std::string_view label, float width, float height) {
        drawn.push_back({Item::Button, std::string(label), panel, panelX, panelY, width, height});
        auto it = std::find(pending.begin(), pending.end(), label);
        if (it == pending.end()) return false;
        pending.erase(it);
        return true;
    }

    std::vector<std::string> pending;
    std::string panel;
    float panelX = 0, panelY = 0;
};

}  // namespace lr::test
