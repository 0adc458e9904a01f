#pragma once
// The recogniser's link back to the engine: its recognition switches and
// grey page. This is the one registration across the two libraries.

// Registers the link when the library loads.
void registerFrameServices();

// Takes it back when the library unloads: the recogniser forgets the engine.
void unregisterFrameServices();
