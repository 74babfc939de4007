#pragma once
// The host's pause and resume: callable from any thread; the work is posted to the main thread.
// Pause stops every snake. Resume releases them, except behind a match paused by its own pause
// panel or already over, and asks the match screen to re-read the item stock.
void hostPause();
void hostResume();
