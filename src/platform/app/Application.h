#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lr::platform {

class Log;

enum class RuntimePlatform { Linux, Android, IPhone, WebGL, Headless };

// What the game may ask of the application it runs in. Backends install the handlers; without
// one the request is recorded (tests read it) and logged.
class Application {
public:
    std::string version = LR_VERSION;
    std::string companyName = LR_COMPANY_NAME;
    RuntimePlatform platform = RuntimePlatform::Linux;
    bool isDebugBuild = false;
    int targetFrameRate = -1;
    bool isFocused = true;

    bool quitRequested() const { return quit; }
    void Quit() { quit = true; }

    // Only http and https addresses reach the system; anything else is logged and ignored.
    bool OpenURL(const std::string& url);
    void Vibrate();

    std::function<void(const std::string&)> openUrlHandler;
    std::function<void()> vibrateHandler;

    const std::vector<std::string>& openedUrls() const { return opened; }
    int vibrations() const { return vibrateCount; }

    Log* log = nullptr;

private:
    bool quit = false;
    std::vector<std::string> opened;
    int vibrateCount = 0;
};

bool IsWebAddress(const std::string& url);

}  // namespace lr::platform
