#include "creature/creature.h"
