// The preferences file as the game opens it at start: any bytes give the stored values or the
// defaults, and a file that cannot be read is kept aside.
#include "FuzzSupport.h"
#include "platform/log/Log.h"
#include "platform/prefs/PlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const dg::fuzz::ScratchFolder folder;
    folder.Clear();
    const std::filesystem::path file = folder.path() / "prefs.json";
    dg::fuzz::WriteInput(file, dg::fuzz::Text(data, size));
    dg::Log log;
    dg::PlayerPrefs prefs(log);
    prefs.Open(file);
    prefs.GetFloat("MusicVolume", 0.2f);
    prefs.GetInt("IntroShown");
    prefs.GetString("Name");
    prefs.SetInt("FirstPlay", 1);
    prefs.Save();
    // What was just saved opens again with the value in it.
    dg::PlayerPrefs reopened(log);
    reopened.Open(file);
    dg::fuzz::Check(reopened.GetInt("FirstPlay") == 1);
    return 0;
}
