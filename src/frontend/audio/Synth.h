#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace dg {

class AudioManager;

// Every sound of the game, made at start-up from oscillators, noise and envelopes: nothing is
// loaded from disk. Each clip is normalised below full scale and starts and ends in silence.
struct GameSounds {
    using ClipRef = std::shared_ptr<const AudioClip>;

    ClipRef gunShot;
    ClipRef rocketLaunch;
    ClipRef rocketExplosion;
    ClipRef menuClick;
    ClipRef levelWin;
    ClipRef levelLose;
    ClipRef goldEarn;
    ClipRef ammoEarn;
    ClipRef rocketEarn;
    ClipRef fugitive;
    ClipRef outOfAmmo;
    std::vector<ClipRef> powerups;
    std::vector<ClipRef> smallDeaths;
    std::vector<ClipRef> bigDeaths;
    // The playlist, in playing order; each track loops seamlessly on its own.
    std::vector<ClipRef> music;

    // What the effects channel plays for an effect id; empty for an id the game never raises.
    std::vector<ClipRef> ForSoundId(const std::string& id) const;
    // Every clip once: the single sounds in field order, then the lists, the music last.
    std::vector<ClipRef> All() const;
    // Hands every clip to the audio manager's fields.
    void AssignTo(AudioManager& audio) const;
};

namespace synth {

constexpr int DefaultSampleRate = 22050;
// The effect ids the game raises, in no particular order.
const std::vector<std::string>& SoundIds();

}  // namespace synth

// About a second of work at the default rate, most of it the music.
GameSounds SynthesiseGameSounds(int sampleRate = synth::DefaultSampleRate);
// Only the playlist: three chiptune tracks of a few bars each.
std::vector<std::shared_ptr<const AudioClip>> ComposeMusic(
    int sampleRate = synth::DefaultSampleRate);

}  // namespace dg
