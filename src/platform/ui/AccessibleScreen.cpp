/*
 * Turns the UI's drawing list into a flat list of buttons, fields and texts for a screen reader,
 * and finds an item again by its id. One pass does the work: it drops what is faded or off screen,
 * tests what a tap at the middle of the visible part would hit, and names what is left from
 * captions or object names. The lookups by id repeat that pass instead of remembering a result, so
 * they answer for the screen as it is at the call.
 */
#include "platform/ui/AccessibleScreen.h"

#include <cctype>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

namespace lr::platform {
namespace {

// Below this a widget is fading in or out: not on screen for a reader.
constexpr float kShownAlpha = 0.05f;

// Built from the object up to its root, each parent's name put in front. The number counts earlier
// siblings of the same name, so three called "Row" become "Row", "Row#1" and "Row#2", and it
// depends on their order.
std::string PathOf(const SceneObject& object) {
    std::string path;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        std::string part = o->name;
        if (const SceneObject* parent = o->parent()) {
            int same = 0;
            for (const auto& sibling : parent->Children()) {
                if (sibling.get() == o) break;
                if (sibling->name == o->name) ++same;
            }
            // Appended piece by piece: GCC 12 at -O3 sees a false overflow in "#" + string.
            if (same > 0) part.append("#").append(std::to_string(same));
        }
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

// One line of plain words: markup gone, line breaks and runs of spaces made one space.
std::string Readable(std::string_view text) {
    const std::string plain = StripRichText(text);
    std::string out;
    for (char c : plain) {
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (space) {
            // With nothing written yet a space is dropped, so leading blanks vanish; trailing ones
            // leave a single space, removed after the loop.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A caption that says something: a letter or digit, and not one sign drawn over and over (the
// pause button's "II", a close button's "X").
bool SaysSomething(const std::string& text) {
    // "II" has letters but no variety and fails; "OK" passes. A lone "5" fails too, and so does an
    // empty text, for which the loop never runs. Bytes from 0x80 up are parts of UTF-8 characters
    // outside ASCII, which isalnum may not know as letters.
    bool word = false, varied = false;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) word = true;
        if (c != text.front()) varied = true;
    }
    return word && varied;
}

// Appends in tree order, the object's own label before its children's, so labels "Buy" and "50"
// give "Buy 50". An inactive object ends the walk for everything below it.
void CollectCaptions(const SceneObject& object, std::string& out) {
    if (!object.activeInHierarchy()) return;
    if (const auto* label = object.Get<TextLabel>(); label && label->enabled) {
        const std::string words = Readable(label->text());
        if (!words.empty()) out += (out.empty() ? "" : " ") + words;
    }
    for (const auto& child : object.Children()) CollectCaptions(*child, out);
}

// An object called "Pause Button" whose caption is "II" is read as "Pause". The size test is
// strict, so a name that is nothing but the suffix is kept rather than emptied.
std::string ButtonName(const SceneObject& object) {
    std::string captions;
    CollectCaptions(object, captions);
    if (SaysSomething(captions)) return captions;
    std::string name = object.name;
    constexpr std::string_view kSuffix = " Button";
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
    return name;
}

// Starts at the parent: a label on the button's own object never gets here, as the button branch
// of Describe takes it first.
bool InsideButton(const SceneObject& object) {
    for (const SceneObject* o = object.parent(); o; o = o->parent())
        if (const auto* b = o->Get<ButtonView>(); b && b->enabled) return true;
    return false;
}

// An object counts as its own ancestor here, so a text that is itself what the tap hits is not
// taken for covered.
bool IsAncestorOf(const SceneObject& ancestor, const SceneObject* object) {
    for (; object; object = object->parent())
        if (object == &ancestor) return true;
    return false;
}

}  // namespace

namespace {

// When objects is given, it gets one entry for each item, in the same order. Both vectors must
// grow together, as FieldOf uses an index from one in the other.
std::vector<AccessibleItem> Describe(World& world, std::vector<SceneObject*>* objects) {
    std::vector<AccessibleItem> items;
    auto& ui = world.GetOrAddSystem<UiSystem>();
    // Kept by reference: the hit test below returns a pointer into this same list, and comparing
    // it with &e tells which of the two is drawn later.
    const std::vector<UiElement>& list = ui.BuildDrawList(world);
    const UiRect screen{
        {0.0f, 0.0f},
        {static_cast<float>(world.input.screenWidth), static_cast<float>(world.input.screenHeight)}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const UiElement& e = list[i];
        if (!e.object || !e.layout || e.alpha < kShownAlpha) continue;
        UiRect shown = e.screenRect.Intersect(screen);
        if (e.clipped) shown = shown.Intersect(e.clip);
        if (shown.width() < 1.0f || shown.height() < 1.0f) continue;
        // The middle of the visible part, not of the whole widget: a button from x 100 to 300 on a
        // screen 200 wide is tested at x 150, where TapPointOf will also send the tap.
        const glm::vec2 middle = shown.center();
        const UiElement* hit = ui.HitInDrawList(middle);

        // The hit may be a caption or image within the button, so the handler that takes the press
        // is compared, not the object hit.
        if (const auto* button = e.object->Get<ButtonView>(); button && button->enabled) {
            // Listed only where a finger would reach it: not under a modal, not behind another widget.
            if (!hit || UiSystem::PressHandlerOf(hit->object) != button) continue;
            AccessibleItem item;
            item.role = AccessibleItem::Role::Button;
            item.id = PathOf(*e.object);
            item.name = ButtonName(*e.object);
            item.screenRect = shown;
            // A button that takes no tap now stays in the list, marked as not enabled.
            item.enabled = button->interactable && e.interactable;
            // Fields are looked for only on objects with an enabled button; a text field without
            // one is not listed as a field, and FieldOf does not find it.
            if (const auto* field = e.object->Get<TextField>(); field && field->enabled) {
                // A field says what it asks for (its row's caption, else its placeholder) and
                // holds its text.
                item.role = AccessibleItem::Role::Field;
                item.value = field->text();
                std::string caption;
                if (const SceneObject* row = e.object->parent(); row && row->Find("Caption"))
                    CollectCaptions(*row->Find("Caption"), caption);
                item.name = !caption.empty() ? caption : Readable(field->placeholder);
            }
            items.push_back(std::move(item));
            if (objects) objects->push_back(e.object);
            continue;
        }
        const auto* label = e.object->Get<TextLabel>();
        // The label's own alpha counts together with the element's: 0.2 times 0.2 is 0.04, which
        // is hidden. Words inside an enabled button are skipped because its name already holds
        // them.
        if (!label || !label->enabled || label->color.a * e.alpha < kShownAlpha || InsideButton(*e.object))
            continue;
        // Something drawn later that catches taps lies over it (a backdrop, a panel).
        if (hit && hit > &e && !IsAncestorOf(*e.object, hit->object)) continue;
        std::string words = Readable(label->text());
        if (words.empty()) continue;
        AccessibleItem item;
        item.role = AccessibleItem::Role::Text;
        item.id = PathOf(*e.object);
        item.name = std::move(words);
        item.screenRect = shown;
        items.push_back(std::move(item));
        if (objects) objects->push_back(e.object);
    }
    return items;
}

}  // namespace

std::vector<AccessibleItem> DescribeScreen(World& world) {
    return Describe(world, nullptr);
}

TextField* FieldOf(World& world, std::string_view id) {
    std::vector<SceneObject*> objects;
    const std::vector<AccessibleItem> items = Describe(world, &objects);
    // The first match is returned. The role is checked as well as the id, so the id of a button or
    // text gives no field.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].role == AccessibleItem::Role::Field && items[i].id == id)
            return objects[i]->Get<TextField>();
    return nullptr;
}

std::optional<glm::vec2> TapPointOf(World& world, std::string_view id) {
    // A match that is not enabled ends the search with no point, so the caller cannot tell it from
    // an id that is absent.
    for (const AccessibleItem& item : DescribeScreen(world))
        if (item.id == id)
            return item.enabled ? std::optional<glm::vec2>(item.screenRect.center()) : std::nullopt;
    return std::nullopt;
}

}  // namespace lr::platform
