#include "talk/talk.h"
