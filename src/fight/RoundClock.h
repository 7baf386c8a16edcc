#pragma once
// The round clock of the harder computers (Tough and Champion), as arcade fighters have: 99
// seconds of play, counted only while the bout is being fought (not during the opening taunt, a
// pause or once a fighter is down), shown in whole seconds rounded up. When it runs out the
// director decides the bout by health. The director owns it for one bout.
class RoundClock {
public:
    explicit RoundClock(float seconds) : remaining_(seconds) {}

    // `seconds` of play have passed.
    void run(float seconds) {
        remaining_ -= seconds;
        if (remaining_ < 0) remaining_ = 0;
    }
    float remaining() const { return remaining_; }
    bool ranOut() const { return remaining_ <= 0; }
    // What the clock shows: whole seconds, rounded up, so it reads 0 only when it has run out.
    int shown() const;

private:
    float remaining_;
};
