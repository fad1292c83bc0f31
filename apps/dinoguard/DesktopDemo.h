#pragma once

namespace dg {

// The windowed demo until the whole game scene is assembled:
//   --demo-window [--level L] [--autoplay]
//   --screenshot FILE [--frames N] [--level L] [--autoplay] [--end] [--size WxH]
// --end runs until an end screen is up and shoots it once its fade has played.
// Catalogues come from --content DIR, else $DINOGUARD_DATA, else the source tree's data/.
bool WantsDesktopDemo(int argc, char** argv);
int RunDesktopDemo(int argc, char** argv);

}  // namespace dg
