/*
 * Reports a scene link that was left unset, naming the object, its type and the field, and then
 * either stops the program or lets the caller carry on with false.
 */
#include "platform/core/Wiring.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace lr::platform {

namespace {

std::string TypeName(const Behaviour& b) {
    const char* mangled = typeid(b).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it has to be released with free.
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

}  // namespace

bool CheckLink(const Behaviour& owner, const void* link, const char* field, MissingLink onMissing) {
    if (link) return true;
    const std::string message =
        fmt::format("Wiring: \"{}\" ({}): {} is not set", owner.object().name, TypeName(owner), field);
    if (onMissing == MissingLink::Stop) {
        std::fprintf(stderr, "%s\n", message.c_str());
        // abort need not flush streams, so the message is pushed out first.
        std::fflush(stderr);
        std::abort();
    }
    owner.world().log.Error(message);
    return false;
}

}  // namespace lr::platform
