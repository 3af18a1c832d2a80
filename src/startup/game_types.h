// Registers the engine's and the game's component types (once per process).
#pragma once

void registerGameTypes();
