#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"

namespace lr::platform {

class ButtonView;
class TextLabel;

// A line of text the player types. It sits on a button (`button`), so a tap, or the pad's A
// or RETURN on its focus, starts the editing like any other control: the caret goes to the
// end, the backend's text input comes up (on a phone, its keyboard) and the focus ring holds
// still while the keys are the field's. Typing and pasting insert at the caret; BACKSPACE,
// DELETE, the arrows, HOME and END edit; RETURN (or the pad's A) ends it and hands the text to
// `onCommit`, ESCAPE (or the pad's B) puts back what was there, and a tap anywhere else ends it
// as RETURN does, so nothing typed is lost to a stray tap.
class TextField : public Behaviour {
public:
    // authored
    ButtonView* button = nullptr;
    TextLabel* label = nullptr;
    // Shown, faded, while the field is empty and not being edited.
    std::string placeholder;
    // In characters (code points); typing or a paste past it is cut there.
    std::size_t maxLength = 64;
    // Which characters the field takes (a code point); by default any printable one but '<',
    // which would start the label's markup.
    std::function<bool(char32_t)> accepts;
    // The text the editing ended with; the field keeps what it shows, the owner decides
    // whether it stands (SetText puts another back).
    std::function<void(const std::string&)> onCommit;

    const std::string& text() const { return value; }
    void SetText(std::string_view text);
    bool editing() const { return isEditing; }
    // In bytes of `text`, always at a character's start.
    std::size_t caret() const { return caretAt; }

    void BeginEdit();
    // Ends the editing: `commit` hands the text over, else the text from before comes back.
    void EndEdit(bool commit);

    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

    // The text as the label shows it (with the caret while editing, the placeholder when empty).
    std::string Shown() const;

private:
    void Insert(std::string_view utf8);
    void Apply();
    bool Accepts(char32_t c) const;

    std::string value, before;
    std::size_t caretAt = 0;
    bool isEditing = false;
    long long startedFrame = -1;
    float blink = 0;
};

}  // namespace lr::platform
