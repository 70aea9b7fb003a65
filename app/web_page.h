// What the browser game tells its page.
#pragma once

// Implemented by the page (web/vorla.js, through the loader).
extern "C" {
// The game is drawing its first screen: the page hides its own messages.
void vorla_page_ready();
// The program ended with this status (0: the player or the replay ended it).
void vorla_page_ended(int status);
}
