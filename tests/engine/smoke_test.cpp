/*
 * Steps an empty world for one frame, which must not crash.
 */
#include <gtest/gtest.h>
#include "engine/World.h"
TEST(Smoke, Builds) { engine::World w; w.step(1.0f/60); SUCCEED(); }
