#pragma once

// Length of the pause that keeps a verdict on screen after a check; 3000 ms unless changed.
void SetVerdictPauseMs(int ms);
int VerdictPauseMs();

// Waits `ms` milliseconds with the windows still painted and the learner's input held back: clicks and keys
// arriving meanwhile are handled after the pause. Ends early when the application quits. Returns how many
// nested event loops it ran, so that a test can see it never spins.
int PauseWithoutUserInput(int ms);
