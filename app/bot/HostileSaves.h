#pragma once
// A hostile but loadable save set: the seven files as the game writes them,
// holding the extremes a file may hold and play never makes. The hero is at
// level -2^31 with all the experience it needs to level up, 2^31 - 1 gold and
// base values; worn items, stacks, stars, levels, attributes and prices sit at
// the ends of the 32-bit range (stacks of 2^31 - 1 potions, a stack of
// swords, a negative count, a star of -2^31). Everything worn stays in range
// pairs so that the hero, levelled from -2^31, can still fight, and the bot
// has something to do with each kind of value: a shield that is better only
// by its critical chance of 2^31 - 1, potions that cannot join the bar's
// stacks, gloves to enhance to level 2^31 - 1 for 2^31 - 2 gold, boots to
// forge for 2^31 - 1 gold, and shop goods that sell for 2^31 - 1.

#include <string>

namespace app::bot {

// Writes the set into the data directory (through the game's own save code,
// with this run's save key); false when the files could not be written.
bool writeHostileSaves(const std::string& dataDir);

}  // namespace app::bot
