#pragma once
// A sound player on an object. play() starts from the set position (0 unless set); pause and
// resume keep the position; stop rewinds to 0. The position advances with game time while playing
// (exactly so with the null mixer of headless runs). An object's sources are its AudioSource
// components in order.
#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace rb {

struct AudioClip;

class AudioSource : public Component {
public:
    std::string clipName;  // file under assets/sounds without its extension (.ogg or .wav)
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;
    // Music follows the music volume of the settings; everything else the effects volume.
    enum class Bus { Effects, Music };
    Bus bus = Bus::Effects;

    void play();
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  // seconds into the clip
    void setTime(float seconds);
    float clipLength() const;

    // The clip to play, replacing the one named by clipName (tests and generated sounds).
    void setClip(std::shared_ptr<const AudioClip> clip);

    void awake() override;
    void onDestroy() override;

    // Used by the mixers.
    void advance(float dt);
    std::shared_ptr<const AudioClip> clip() const { return clip_; }
    int voice = -1;
    bool restartRequested = false;

private:
    std::shared_ptr<const AudioClip> clip_;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float startAt_ = 0;  // where the next play() begins
};

}  // namespace rb
