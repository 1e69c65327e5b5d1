#pragma once

#include "platform/ui/GroupedNumber.h"

namespace lr::run {
using platform::GroupedNumber;
}  // namespace lr::run
