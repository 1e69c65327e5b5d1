#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace lr::platform {
class TextLabel;
}

namespace lr::menu {

// A label that counts from the value it shows to a new target at a fixed pace: every change,
// whatever its size, takes 1 / animationTime seconds and stops exactly on the target. The
// label's authored text is the format, with {0} where the number goes.
class AnimatedNumber : public platform::Behaviour {
public:
    // authored: changes per second (2 = each change completes in half a second)
    float animationTime = 1;
    float desiredNumber = 0;
    float initialNumber = 0;
    float currentNumber = 0;

private:
    std::string startingText;

public:
    // authored
    platform::TextLabel* numberText = nullptr;

    // Counts from the value shown to `value`.
    void SetNumber(float value);
    // Raises the target by `value`; additions in a row accumulate, even while counting.
    void AddToNumber(float value);

    void OnStart() override;
    void OnUpdate() override;

private:
    void Write(bool grouped);
};

// The "{0}" places of `format` filled with `number` rounded to a whole number, with thousands
// separators when `grouped`. Other braces are kept as written.
std::string FormatWholeNumber(const std::string& format, double number, bool grouped);

}  // namespace lr::menu
