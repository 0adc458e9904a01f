#pragma once
// The library's load and unload steps. They run once each, from a static
// initialiser when the library (or a program holding its code) is loaded and
// from its destructor when it is unloaded; a second call does nothing.

// Sets the page state empty with no folders and the messages on.
void engineLoad();

// Releases the multi-language engine binding, everything the page state
// holds, and quits the OmniPage engine.
void engineUnload();
