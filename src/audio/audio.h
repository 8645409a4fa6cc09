// Placeholder until the subsystem lands.
#pragma once
