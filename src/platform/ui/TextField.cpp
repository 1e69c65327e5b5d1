/*
 * Keeps one line of UTF-8 text and edits it in place, mirroring the result into a label. An
 * editing session opens in BeginEdit, is driven once per update by OnUpdate, and closes in
 * EndEdit, whichever input or event ended it. The caret is a byte offset into the value, and each
 * edit moves it by whole code points so that it stays on a character's first byte. While a session
 * lasts, the world's text input is requested and UI focus is suspended; EndEdit releases both.
 */
#include "platform/ui/TextField.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFocus.h"

namespace lr::platform {

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx. In "é" (C3 A9), A9 & C0 gives 80
// and matches, while C3 & C0 gives C0 and does not.
bool Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CodePoints(const std::string& text) {
    std::size_t n = 0;
    for (char c : text)
        if (!Continuation(c)) ++n;
    return n;
}

// The caret blinks at the rate phones use: half a second shown, half hidden.
constexpr float kBlinkPeriod = 1.0f;

}  // namespace

// The button is wired only here, so it has to be assigned before creation.
void TextField::OnCreate() {
    if (button) {
        auto* self = this;
        button->AddContentListener([self] {
            if (!self->isEditing) self->BeginEdit();
        });
    }
    Apply();
}

void TextField::SetText(std::string_view text) {
    value.clear();
    // Insert writes at the caret, which must not point past the end of the emptied string.
    caretAt = 0;
    Insert(text);
    caretAt = value.size();
    Apply();
}

bool TextField::Accepts(char32_t c) const {
    // Refused before the custom filter is asked, so `accepts` cannot let it in.
    if (c == 0xFFFD) return false;
    if (accepts) return accepts(c);
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != '<';
}

void TextField::Insert(std::string_view utf8) {
    const std::string in(utf8);
    std::size_t count = CodePoints(value);
    for (std::size_t pos = 0; pos < in.size() && count < maxLength;) {
        const std::size_t start = pos;
        const char32_t c = DecodeUtf8(in, pos);
        // DecodeUtf8 has already moved pos on, so a refused character is skipped without using up
        // any of maxLength.
        if (!Accepts(c)) continue;
        // With maxLength 5, pasting "xy" into "abcd" at caret 2 gives "abxcd" with the caret at 3;
        // the y is dropped.
        value.insert(caretAt, in, start, pos - start);
        caretAt += pos - start;
        ++count;
    }
}

void TextField::BeginEdit() {
    if (isEditing) return;
    isEditing = true;
    before = value;
    caretAt = value.size();
    startedFrame = world().time.frameCount;
    blink = 0;
    world().input.textInputWanted = true;
    // The arrows, RETURN and the pad's buttons are the field's until it ends.
    world().GetOrAddSystem<UiFocus>().suspended = true;
    Apply();
}

void TextField::EndEdit(bool commit) {
    // Lets OnDisable call this on an idle field without firing onCommit.
    if (!isEditing) return;
    isEditing = false;
    world().input.textInputWanted = false;
    if (auto* focus = world().GetSystem<UiFocus>()) focus->suspended = false;
    if (!commit) value = before;
    // The restored text may be shorter than the edited one, so the old offset could lie past its
    // end.
    caretAt = value.size();
    Apply();
    // Runs last, with the session already closed, so the callback may call SetText or BeginEdit.
    // Its argument refers to `value` itself and changes along with it.
    if (commit && onCommit) onCommit(value);
}

void TextField::OnDisable() {
    // A panel closed under the field keeps what was typed.
    EndEdit(true);
}

void TextField::OnUpdate() {
    if (!isEditing) return;
    Input& in = world().input;
    // The press that began the editing is not the one that ends it.
    const bool fresh = world().time.frameCount == startedFrame;
    if (!fresh && in.pointerPressedThisFrame()) {
        const auto* rect = object().Get<LayoutRect>();
        // Without a LayoutRect, any later press counts as outside.
        if (!rect || !rect->screenRect().Contains(in.pointerPosition())) {
            EndEdit(true);
            return;
        }
    }
    if (!fresh && (in.GetKeyDown(Key::Return) || in.GetPadButtonDown(PadButton::A))) {
        EndEdit(true);
        return;
    }
    if (in.GetKeyDown(Key::Escape) || in.GetPadButtonDown(PadButton::B)) {
        EndEdit(false);
        return;
    }
    // Caret moves and refused characters count too, not just edits to the text.
    const bool changed = !in.textInput().empty();
    for (const TextInput& input : in.textInput()) {
        switch (input.edit) {
            case TextEdit::Insert:
                Insert(input.text);
                break;
            case TextEdit::Backspace:
                if (caretAt > 0) {
                    // For "aé" with the caret at 3, from steps back from 2 to 1, and both bytes of
                    // é go.
                    std::size_t from = caretAt - 1;
                    while (from > 0 && Continuation(value[from])) --from;
                    value.erase(from, caretAt - from);
                    caretAt = from;
                }
                break;
            case TextEdit::Delete:
                if (caretAt < value.size()) {
                    std::size_t to = caretAt + 1;
                    while (to < value.size() && Continuation(value[to])) ++to;
                    value.erase(caretAt, to - caretAt);
                }
                break;
            case TextEdit::Left:
                if (caretAt > 0) {
                    --caretAt;
                    while (caretAt > 0 && Continuation(value[caretAt])) --caretAt;
                }
                break;
            case TextEdit::Right:
                if (caretAt < value.size()) {
                    ++caretAt;
                    while (caretAt < value.size() && Continuation(value[caretAt])) ++caretAt;
                }
                break;
            case TextEdit::Home:
                caretAt = 0;
                break;
            case TextEdit::End:
                caretAt = value.size();
                break;
        }
    }
    // A key pressed shows the caret at once, as text fields do.
    blink = changed ? 0 : blink + world().time.unscaledDeltaTime;
    Apply();
}

std::string TextField::Shown() const {
    if (!isEditing) return value.empty() ? "<color=#90A4AE>" + placeholder + "</color>" : value;
    std::string shown = value;
    // A blink of 0.2 or 1.3 shows the caret, 0.7 hides it.
    const bool on = std::fmod(blink, kBlinkPeriod) < kBlinkPeriod / 2;
    // The caret takes no room of its own when hidden, so the text does not jump as it blinks.
    shown.insert(caretAt, on ? "|" : "<color=#00000000>|</color>");
    return shown;
}

void TextField::Apply() {
    if (!label) return;
    const std::string shown = Shown();
    // OnUpdate gets here every frame while editing, so the label is only set when the string
    // differs.
    if (label->text() != shown) label->SetText(shown);
}

}  // namespace lr::platform
