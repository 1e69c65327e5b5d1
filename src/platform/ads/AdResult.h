/*
 * Tells the caller of a rewarded video how it ended.
 */
#pragma once

namespace lr::platform {

enum class AdResult { Failed, Skipped, Finished };

}  // namespace lr::platform
