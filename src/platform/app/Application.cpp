/*
 * Checks links before passing them on and counts vibration requests, handing both to handlers when
 * installed.
 */
#include "platform/app/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace lr::platform {

bool IsWebAddress(const std::string& url) {
    // Eight characters cover the longer of the two prefixes; a shorter address just yields a
    // shorter copy. Lowering it makes the scheme check ignore case.
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    // Control characters and spaces could smuggle arguments into the system's opener.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool Application::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        if (log) log->Warning("Refusing to open a link that is not an http or https address: " + url);
        return false;
    }
    // Recorded before the handler runs, so openedUrls() lists accepted links with or without one;
    // refused links never get here.
    opened.push_back(url);
    if (openUrlHandler)
        openUrlHandler(url);
    else if (log)
        log->Info("Open URL: " + url);
    return true;
}

void Application::Vibrate() {
    ++vibrateCount;
    if (vibrateHandler) vibrateHandler();
}

}  // namespace lr::platform
