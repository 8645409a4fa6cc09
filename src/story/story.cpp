#include "story/story.h"
