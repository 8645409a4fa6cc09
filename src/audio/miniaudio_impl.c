/* The one translation unit that holds the audio library's implementation. */
#define MINIAUDIO_IMPLEMENTATION
#include "miniaudio.h"
