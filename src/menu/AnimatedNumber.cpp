#include "menu/AnimatedNumber.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"

namespace lr::menu {

namespace {

std::string WholeNumber(double number, bool grouped) {
    // Halves round away from zero, as a number format does.
    const long long value = std::llround(number);
    const bool negative = value < 0;
    unsigned long long v =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string reversed;
    int group = 0;
    do {
        if (grouped && group == 3) {
            reversed.push_back(',');
            group = 0;
        }
        reversed.push_back(static_cast<char>('0' + v % 10));
        v /= 10;
        ++group;
    } while (v > 0);
    if (negative) reversed.push_back('-');
    return {reversed.rbegin(), reversed.rend()};
}

}  // namespace

std::string FormatWholeNumber(const std::string& format, double number, bool grouped) {
    static constexpr std::string_view kPlace = "{0}";
    const std::string digits = WholeNumber(number, grouped);
    std::string out;
    out.reserve(format.size() + digits.size());
    std::size_t from = 0;
    for (std::size_t at = format.find(kPlace); at != std::string::npos; at = format.find(kPlace, from)) {
        out.append(format, from, at - from);
        out += digits;
        from = at + kPlace.size();
    }
    out.append(format, from, std::string::npos);
    return out;
}

void AnimatedNumber::SetNumber(float value) {
    desiredNumber = value;
    initialNumber = currentNumber;
}

void AnimatedNumber::AddToNumber(float value) {
    initialNumber = currentNumber;
    desiredNumber += value;
}

void AnimatedNumber::OnStart() {
    if (!numberText) return;
    startingText = numberText->text();
    Write(false);
}

void AnimatedNumber::OnUpdate() {
    if (currentNumber == desiredNumber) return;
    const float span = std::abs(desiredNumber - initialNumber);
    const float step = animationTime * world().time.deltaTime * span;
    if (span == 0.0f) {
        // The target was moved back onto the value the change began at: no pace to count
        // with, so the count would never end. Land on it.
        currentNumber = desiredNumber;
    } else if (initialNumber < desiredNumber) {
        currentNumber = std::min(currentNumber + step, desiredNumber);
    } else {
        currentNumber = std::max(currentNumber - step, desiredNumber);
    }
    // Float steps summed over the frames of a change may fall a hair short of the target on
    // its last frame; a change promised to last 1 / animationTime seconds ends then.
    if (std::abs(desiredNumber - currentNumber) <= span * 1e-5f) currentNumber = desiredNumber;
    Write(true);
}

void AnimatedNumber::Write(bool grouped) {
    if (!numberText) return;
    std::string text = FormatWholeNumber(startingText, currentNumber, grouped);
    if (text != numberText->text()) numberText->SetText(std::move(text));
}

}  // namespace lr::menu
