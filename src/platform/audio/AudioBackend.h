#pragma once

namespace dg {

class AudioSource;
struct AudioClip;

// What actually makes the sound (the frontend's mixer). Sources tell it about every change as
// it happens, so it mirrors them and never polls; it reads the source's clip, volume, pitch,
// loop and mute when told. Sources are known by their id, which is never reused in a world.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // The source starts its clip from the beginning, replacing what it played before.
    virtual void Play(const AudioSource& source) = 0;
    // The source falls silent, its one-shots included.
    virtual void Stop(const AudioSource& source) = 0;
    // The clip plays once over whatever the source is playing, at the source's volume times
    // volumeScale and at its pitch.
    virtual void PlayOneShot(const AudioSource& source, const AudioClip& clip,
                             float volumeScale) = 0;
    // Volume, pitch, loop or mute changed; apply it to everything the source is playing.
    virtual void Changed(const AudioSource& source) = 0;
    // The source is gone: free whatever mirrors it.
    virtual void Release(const AudioSource& source) = 0;
};

// Headless runs: every request is accepted and nothing is heard.
class NullAudioBackend : public AudioBackend {
  public:
    void Play(const AudioSource&) override {}
    void Stop(const AudioSource&) override {}
    void PlayOneShot(const AudioSource&, const AudioClip&, float) override {}
    void Changed(const AudioSource&) override {}
    void Release(const AudioSource&) override {}
};

}  // namespace dg
