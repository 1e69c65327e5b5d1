#pragma once

// The web's OpenAL (Web Audio, emscripten's own) has no extension header. The mixer asks for
// the loopback device (to record a wave file, which the browser never does) and for output
// attributes of OpenAL Soft; these are the names it is compiled against, with OpenAL Soft's
// values. At run time the extensions report themselves absent and the attributes are ignored.
#include <AL/alc.h>

#ifndef ALC_SOFT_loopback
#define ALC_SOFT_loopback 1
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_SHORT_SOFT 0x1402
#define ALC_MONO_SOFT 0x1500
#define ALC_STEREO_SOFT 0x1501
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
#endif

#ifndef ALC_FLOAT_SOFT
#define ALC_FLOAT_SOFT 0x1406
#endif
#ifndef ALC_HRTF_SOFT
#define ALC_HRTF_SOFT 0x1992
#endif
#ifndef ALC_OUTPUT_LIMITER_SOFT
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#endif
