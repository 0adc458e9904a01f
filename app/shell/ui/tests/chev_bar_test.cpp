// The rebar and its chevron pop-up offscreen.
