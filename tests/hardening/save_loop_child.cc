// The subject of the kill test: a process that starts the game's data on a
// data folder and then saves two states in turn, as fast as it can, until it
// is killed. Usage: save_loop DIR READY_FD STATE_A STATE_B. It writes one
// byte to READY_FD once it is about to save for the first time.
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "GameStates.h"
#include "data/DataManager.h"
#include "engine/GameObject.h"
#include "engine/World.h"

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const int ready = std::atoi(argv[2]);
    const int states[2] = {std::atoi(argv[3]), std::atoi(argv[4])};
    engine::World world;
    world.setDataDirectory(argv[1]);
    auto& data = world.create("DataManager").addComponent<game::DataManager>();
    if (!data.SavesEnabled()) return 3;
    const char byte = 'r';
    if (::write(ready, &byte, 1) != 1) return 4;
    ::close(ready);
    for (int k = 0;; k ^= 1) {
        hardening::ApplyState(data, states[k]);
        data.SaveAll();
    }
}
