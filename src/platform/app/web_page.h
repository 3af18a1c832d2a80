// What the page around the canvas can ask of the running game (JavaScript calls these
// through Module._name), and what the run tells the page.
//
//   Module._pinvale_back()          the browser's back gesture: the game's back key
//   Module._pinvale_frames()        frames drawn so far (the page measures the rate)
#pragma once

namespace pv {

class Engine;

// The engine of the run in progress, or null before and after it.
Engine* webRunningEngine();

namespace web_page {
// Called once per drawn frame.
void frameDone();
} // namespace web_page

} // namespace pv
