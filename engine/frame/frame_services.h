#pragma once
// The services the frame gives the rest of the engine and the recogniser:
// the entries of the engine's service table whose parts are in the library,
// and the recogniser's link back to the engine's switches and grey page.

// Registers them when the library loads.
void registerFrameServices();

// Takes them back when the library unloads: the service table returns to
// its stand-ins and the recogniser forgets the engine.
void unregisterFrameServices();
