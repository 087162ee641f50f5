#pragma once

// Whether the program can open windows here: a display server to talk to, or a Qt platform that
// needs none. Asked before anything needs a display, so that a start without one says so in one
// line instead of failing inside Qt.
bool SessionGraphiqueDisponible();
