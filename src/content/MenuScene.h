#pragma once

#include <string>

// What the menu scene's builder authors that tests and tools point at.
namespace lr::content {

// The privacy policy shown in the menu's panel: rich text whose links are web addresses.
std::string PrivacyPolicyText();

}  // namespace lr::content
