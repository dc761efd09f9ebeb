#pragma once

// A settings store that holds its values in memory: empty, it gives every default, so a
// test can start from the built-in settings and leave the other tests' settings alone.

#include "settings/settingsstore.h"

using MemoryStore = settings::MemorySettingsStore;
